#include "tasks/catalogue.h"

namespace tasks {

const std::array<CatalogueItem, kCatalogueCount>& Catalogue() {
    static const std::array<CatalogueItem, kCatalogueCount> items{{
        {"1、内容批量替换", "内容批量替换", 0, 2, 1},
        {"2、格式设置", "格式设置", 1, 3, 11},
        {"3、页面设置", "页面设置", 28, 54, 27},
        {"4、属性设置", "属性设置", 9, 20, 3},
        {"5、图片--替换、设置", "图片--替换", 25, 48, 25},
        {"6、超链接--替换、清除", "超链接--替换、清除", 27, 49, 26},
        {"7、word转图片或PDF", "word转图片", 30, 47, 29},
        {"8、页眉--设置文字页眉", "文字页眉", 2, 4, 12},
        {"9、页眉--设置图片页眉", "图片页眉", 3, 6, 13},
        {"10、页眉--清除页眉", "清除页眉", kClearPanel, 7, -1},
        {"11、页脚--设置文字页脚", "文字页脚", 4, 9, 14},
        {"12、页脚--设置图片页脚", "图片页脚", 5, 11, 15},
        {"13、页脚--清除页脚", "清除页脚", kClearPanel, 7, -1},
        {"14、水印--设置文字水印", "文字水印", 6, 13, 16},
        {"15、水印--设置图片水印", "图片水印", 7, 15, 5},
        {"16、水印--清除水印", "清除水印", kClearPanel, 7, -1},
        {"17、打印", "打印", 8, 19, 4},
        {"18、插入文档", "插入文档", 10, 21, 10},
        {"19、合并文档", "合并文档", 11, 23, 6},
        {"20、转换类型", "转换类型", 12, 25, 7},
        {"21、繁简转换", "繁简转换", 13, 26, 9},
        {"22、权限--设置打开密码", "设置打开密码", 14, 27, 17},
        {"23、权限--设置修改密码", "设置修改密码", 15, 28, 18},
        {"24、权限--设置内容保护密码", "设置内容保护密码", 16, 29, 19},
        {"25、权限--清除打开密码", "清除打开密码", 17, 30, 20},
        {"26、权限--清除修改密码", "清除修改密码", 18, 31, 21},
        {"27、权限--清除内容保护密码", "清除内容保护密码", 19, 32, 8},
        {"28、更名--替换文字", "更名--替换文字", 20, 33, 22},
        {"29、更名--更改大小写", "更名--更改大小写", 21, 35, 23},
        {"30、更名--插入文字", "更名--插入文字", 22, 37, 24},
        {"31、更名--删除文字", "更名--删除文字", 23, 39, 2},
    }};
    return items;
}

const std::array<std::string_view, kCatalogueCount>& NavigatorWordOrder() {
    static const std::array<std::string_view, kCatalogueCount> words{
        "内容批量替换", "格式设置", "页面设置", "文字页眉", "图片页眉", "清除页眉", "文字页脚",
        "图片页脚", "清除页脚", "文字水印", "图片水印", "清除水印", "打印", "属性设置", "插入文档",
        "合并文档", "转换类型", "繁简转换", "设置打开密码", "设置修改密码", "设置内容保护密码",
        "清除打开密码", "清除修改密码", "清除内容保护密码", "更名--替换文字", "更名--更改大小写",
        "更名--插入文字", "更名--删除文字", "图片--替换", "超链接--替换、清除", "word转图片",
    };
    return words;
}

const CatalogueItem* ItemForText(std::string_view text) {
    for (std::string_view w : NavigatorWordOrder()) {
        if (text.find(w) == std::string_view::npos) continue;
        for (const CatalogueItem& item : Catalogue())
            if (item.word == w) return &item;
    }
    return nullptr;
}

const CatalogueItem* ItemForAddButton(int index) {
    if (index < 0) return nullptr;
    for (const CatalogueItem& item : Catalogue())
        if (item.addButton == index) return &item;
    return nullptr;
}

const ClearOperation* ClearOperationFor(std::string_view word) {
    static const std::array<ClearOperation, 3> ops{{
        {"清除页眉", "您确定要把“清除页眉”添加到待处理任务吗？", "  清除页眉任务已经添加到等待处理的任务中",
         "  清除页眉任务正在等待处理"},
        {"清除页脚", "您确定要把“清除页脚”添加到待处理任务吗？", "  清除页脚任务已经添加到等待处理的任务中",
         "  清除页脚任务正在等待处理"},
        {"清除水印", "您确定要把“清除水印”添加到待处理任务吗？", "  清除水印任务已经添加到等待处理的任务中",
         "  清除水印任务正在等待处理"},
    }};
    for (const ClearOperation& op : ops)
        if (op.word == word) return &op;
    return nullptr;
}

}  // namespace tasks
