#pragma once
// The few values the program's makers may change. The program reads no configuration file.
#include <string_view>

namespace form::settings {

inline constexpr std::string_view kProgramTitle = "Orvanta";
inline constexpr std::string_view kCompanyName = "Orvanta 工作室";
inline constexpr int kVersionMajor = 1;
inline constexpr int kVersionMinor = 0;
inline constexpr int kVersionRevision = 5;

// Status bar: the product's web site and its news page, opened in the browser.
inline constexpr std::string_view kWebSiteAddress = "https://orvanta.example.org/";
inline constexpr std::string_view kNewsPageAddress = "https://orvanta.example.org/news/";
// Status bar contact panel, splash and about box contact lines.
inline constexpr std::string_view kContactText = "邮箱：support@orvanta.example.org";
inline constexpr std::string_view kContactMail = "support@orvanta.example.org";
inline constexpr std::string_view kSplashNotice = "本软件用于批量处理word文档，处理前请备份您的文档。";
inline constexpr std::string_view kSplashNotice2 = "版权所有，保留一切权利。";

// The open and modify password the engines pass when the run's own password box is empty: a document
// without such a password opens as usual, one with a password fails to open instead of prompting.
inline constexpr std::string_view kDummyOpenPassword = "358";

}  // namespace form::settings
