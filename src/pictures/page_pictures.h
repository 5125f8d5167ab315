#pragma once
// The operation "word转图片": a document as a PDF file, as one picture file per page, or as a Word
// document made of its page pictures, set up on the panel picOLE(30) and read from it live.
//
// Every page is drawn from the engine's own PDF export of the document (a private temporary file),
// rasterised and cut to what the content options keep (imaging/page_compose.h), then written by the
// picture saver (imaging/picture_saver.h). So each page shows the header and footer that page really
// has (first page, even page or primary), its floating shapes and its background.
//
// Outputs go into the output folder and never replace a file: the PDF is "<base>.pdf", the page
// pictures "<base>/1.png" … in a new folder, the document of pictures "<base>.doc"; when the name is
// taken (by an earlier document of the run with the same base name, by a file that was there before,
// or by the source document itself) the first free "<base> (2)", "<base> (3)" … is used. A page that
// could not be written, an export that failed, an output folder that does not exist: each gives a
// problem line, and the status line reports as done only the pages that were written.
#include <filesystem>
#include <string>
#include <string_view>

#include "engine/operations.h"
#include "imaging/page_compose.h"

namespace pictures {

// The panel's settings as the operation reads them.
struct PagePictureSettings {
    bool pdf = false;                // chkPDF
    bool documentOfPictures = true;  // optPicSave(0)
    int format = 0;                  // optPicFormat(0..4): PNG, JPG, GIF, BMP, WMF
    imaging::PageCut cut;            // chkPicSave(0), chkPicSave(1)
    int scale = 100;                 // txtPicLen, in percent
    std::string folder;              // txtDirPathSave
};

// The scale box allows 1 to 400 per cent.
inline constexpr int kMaxPictureScale = 400;

PagePictureSettings ReadPagePictureSettings(const form::MainWindow& mw);

// Extension of optPicFormat(index) with its dot; ".png" for an index out of range.
std::string_view PictureExtension(int format);

// The file name without its last extension; a name that would leave nothing (".doc") keeps its text
// after the dot, so that no output is named by its extension alone.
std::string OutputBaseName(std::string_view fileName);

// folder/stem + extension, or the first of folder/stem + " (2)" + extension, " (3)" … that does not
// exist. With an empty extension the name is a folder's.
std::filesystem::path FreeOutputPath(const std::filesystem::path& folder, const std::string& stem,
                                     std::string_view extension);

namespace msg {
inline constexpr const char* kVersionTooLow = "   × 您的Word版本太低，无法转为PDF格式！";
inline constexpr const char* kNoOutputFolder = "   × 没有指定转换后文件保存到的目录，未转换！";
inline constexpr const char* kOutputFolderMissing = "   × 转换后文件保存到的目录不存在：";  // + folder + "！"
inline constexpr const char* kPdfFailed = "   × 未能转为PDF格式：";                   // + path + "！"
inline constexpr const char* kPagesFailed = "   × 未能生成页面图片，文档未能导出！";
inline constexpr const char* kNoScale = "   × 图片放缩比例为0，未生成图片！";
inline constexpr const char* kPageNotSaved = "   × 页面图片未能保存：";  // + path + "！"
inline constexpr const char* kPageFolderFailed = "   × 未能创建保存图片的文件夹：";  // + path + "！"
inline constexpr const char* kPictureDocFailed = "   × 图片内容的word文档未能保存：";  // + path + "！"
}  // namespace msg

// DocSavePageAsPic on the open document of the task.
void DocSavePageAsPic(engine::TaskContext& c);

}  // namespace pictures
