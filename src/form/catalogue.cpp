#include "form/catalogue.h"

namespace form {

namespace {

using K = TaskKind;

constexpr std::array<CatalogueItem, kCatalogueCount> kItems{{
    {1, K::ContentReplace, "1、内容批量替换", "内容批量替换", 0, 2, 1, "内容批量替换", "", ""},
    {2, K::Format, "2、格式设置", "格式设置", 1, 3, 11, "格式设置", ".格式", "格式"},
    {3, K::PageSetup, "3、页面设置", "页面设置", 28, 54, 27, "页面设置", ".页面", "页面"},
    {4, K::Properties, "4、属性设置", "属性设置", 9, 20, 3, "属性设置", ".属性", "属性"},
    {5, K::Pictures, "5、图片--替换、设置", "图片--替换", 25, 48, 25, "图片替换与设置", ".图片替换", "图片替换与设置"},
    {6, K::Hyperlinks, "6、超链接--替换、清除", "超链接--替换、清除", 27, 49, 26, "超链接替换与清除", ".超链接",
     "超链接替换与清除"},
    {7, K::PageImages, "7、word转图片或PDF", "word转图片", 30, 47, 29, "word转图片", ".转图片", "转图片"},
    {8, K::TextHeader, "8、页眉--设置文字页眉", "文字页眉", 2, 4, 12, "文字页眉", ".文字页眉", "文字页眉"},
    {9, K::PictureHeader, "9、页眉--设置图片页眉", "图片页眉", 3, 6, 13, "图片页眉", ".图片页眉", "图片页眉"},
    {10, K::ClearHeader, "10、页眉--清除页眉", "清除页眉", 24, 7, -1, "清除页眉", "", ""},
    {11, K::TextFooter, "11、页脚--设置文字页脚", "文字页脚", 4, 9, 14, "文字页脚", ".文字页脚", "文字页脚"},
    {12, K::PictureFooter, "12、页脚--设置图片页脚", "图片页脚", 5, 11, 15, "图片页脚", ".图片页脚", "图片页脚"},
    {13, K::ClearFooter, "13、页脚--清除页脚", "清除页脚", 24, 7, -1, "清除页脚", "", ""},
    {14, K::TextWatermark, "14、水印--设置文字水印", "文字水印", 6, 13, 16, "文字水印", ".文字水印", "文字水印"},
    {15, K::PictureWatermark, "15、水印--设置图片水印", "图片水印", 7, 15, 5, "图片水印", ".图片水印", "图片水印"},
    {16, K::ClearWatermark, "16、水印--清除水印", "清除水印", 24, 7, -1, "清除水印", "", ""},
    {17, K::Print, "17、打印", "打印", 8, 19, 4, "打印", ".打印", "打印"},
    {18, K::InsertDocument, "18、插入文档", "插入文档", 10, 21, 10, "插入文档", ".插入文档", "插入文档"},
    {19, K::MergeDocuments, "19、合并文档", "合并文档", 11, 23, 6, "合并文档", ".合并文档", "合并文档"},
    {20, K::ConvertType, "20、转换类型", "转换类型", 12, 25, 7, "转换类型", ".转换类型", "转换类型"},
    {21, K::TraditionalSimplified, "21、繁简转换", "繁简转换", 13, 26, 9, "繁简转换", ".繁简转换", "繁简转换"},
    {22, K::SetOpenPassword, "22、权限--设置打开密码", "设置打开密码", 14, 27, 17, "设置打开密码", ".设置打开密码",
     "设置打开密码"},
    {23, K::SetModifyPassword, "23、权限--设置修改密码", "设置修改密码", 15, 28, 18, "设置修改密码", ".设置修改密码",
     "设置修改密码"},
    {24, K::SetProtectionPassword, "24、权限--设置内容保护密码", "设置内容保护密码", 16, 29, 19, "设置内容保护密码",
     ".设置内容保护密码", "设置内容保护密码"},
    {25, K::ClearOpenPassword, "25、权限--清除打开密码", "清除打开密码", 17, 30, 20, "清除打开密码", ".清除打开密码",
     "清除打开密码"},
    {26, K::ClearModifyPassword, "26、权限--清除修改密码", "清除修改密码", 18, 31, 21, "清除修改密码", ".清除修改密码",
     "清除修改密码"},
    {27, K::ClearProtectionPassword, "27、权限--清除内容保护密码", "清除内容保护密码", 19, 32, 8, "清除内容保护密码",
     ".清除内容保护密码", "清除内容保护密码"},
    {28, K::RenameReplaceText, "28、更名--替换文字", "更名--替换文字", 20, 33, 22, "替换文字", ".更名--替换文字",
     "更名--替换文字"},
    {29, K::RenameChangeCase, "29、更名--更改大小写", "更名--更改大小写", 21, 35, 23, "更改大小写", ".更名--更改大小",
     "更名--更改大小写"},
    {30, K::RenameInsertText, "30、更名--插入文字", "更名--插入文字", 22, 37, 24, "插入文字", ".更名--插入文字",
     "更名--插入文字"},
    {31, K::RenameDeleteText, "31、更名--删除文字", "更名--删除文字", 23, 39, 2, "删除文字", ".更名--删除文字",
     "更名--删除文字"},
}};

// The navigator's order of testing (catalogue numbers).
constexpr std::array<int, kCatalogueCount> kTestOrder{1,  2,  3,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17, 4, 18, 19,
                                                      20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 5,  6, 7};

}  // namespace

const std::array<CatalogueItem, kCatalogueCount>& Catalogue() {
    return kItems;
}

const CatalogueItem& ItemFor(TaskKind kind) {
    for (const CatalogueItem& item : kItems)
        if (item.kind == kind) return item;
    return kItems[0];  // every kind has its row (the catalogue test holds to it)
}

const CatalogueItem* FindByText(std::string_view text) {
    for (int n : kTestOrder) {
        const CatalogueItem& item = kItems[n - 1];
        if (text.find(item.kindWord) != std::string_view::npos) return &item;
    }
    return nullptr;
}

const CatalogueItem* ItemForEntry(std::string_view entry) {
    for (const CatalogueItem& item : kItems)
        if (item.text == entry) return &item;
    return FindByText(entry);
}

}  // namespace form
