// Hostile documents through the program as main() composes it, with its office backend: documents that name
// addresses on the network (a linked picture, picture and text fields, a VML picture, an attached template)
// never make the engine reach them, whatever the run does with them (a replace, a format task, a PDF); the
// addresses point at a web server of the test's own on the loopback address that records every request. And a
// document that is a link: the engine's lock file and the save's copy stay inside the chosen folders.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <mutex>
#include <thread>

#include "app/startup.h"
#include "controls/check_box.h"
#include "engine/document_road.h"
#include "support/hand_made_docx.h"
#include "support/program_fixture.h"

namespace {

namespace fs = std::filesystem;
using namespace testing_support;
using Strings = std::vector<std::string>;

// An HTTP server on 127.0.0.1 that answers every request 404 and records its first line; it lives as long as
// the object, and each wait for a connection is bounded so that it ends promptly.
class RecordingServer {
public:
    RecordingServer() {
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(fd_, 16) != 0 ||
            ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len) != 0)
            return;
        port_ = ntohs(a.sin_port);
        thread_ = std::thread([this] { Serve(); });
    }
    ~RecordingServer() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
        if (fd_ >= 0) ::close(fd_);
    }
    int port() const { return port_; }
    std::string Url(const std::string& name) const {
        return "http://127.0.0.1:" + std::to_string(port_) + "/" + name;
    }
    Strings Requests() {
        std::lock_guard lock(mutex_);
        return requests_;
    }
    void Clear() {
        std::lock_guard lock(mutex_);
        requests_.clear();
    }

private:
    void Serve() {
        while (!stop_) {
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, 100) <= 0) continue;
            const int c = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
            if (c < 0) continue;
            std::string head;
            char buf[2048];
            for (int i = 0; i < 20 && head.find("\r\n") == std::string::npos; ++i) {
                pollfd q{c, POLLIN, 0};
                if (::poll(&q, 1, 100) <= 0) continue;
                const ssize_t n = ::recv(c, buf, sizeof buf, 0);
                if (n <= 0) break;
                head.append(buf, static_cast<std::size_t>(n));
            }
            {
                std::lock_guard lock(mutex_);
                requests_.push_back(head.substr(0, head.find("\r\n")));
            }
            static const char kAnswer[] = "HTTP/1.0 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
            (void)!::send(c, kAnswer, sizeof kAnswer - 1, MSG_NOSIGNAL);
            ::close(c);
        }
    }
    int fd_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread thread_;
    std::mutex mutex_;
    Strings requests_;
};

// Asks the server once from here: it must see that request, or "no request" proves nothing.
bool ServerHears(RecordingServer& server) {
    const int c = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(static_cast<uint16_t>(server.port()));
    const bool sent = ::connect(c, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
                      ::send(c, "GET /probe HTTP/1.0\r\n\r\n", 23, MSG_NOSIGNAL) == 23;
    char b[64];
    if (sent) (void)!::recv(c, b, sizeof b, 0);
    ::close(c);
    const bool heard = sent && server.Requests() == Strings{"GET /probe HTTP/1.0"};
    server.Clear();
    return heard;
}

std::string LinkedPicture(const std::string& rid) {
    std::string p = InlinePicture(rid, "远处的图");
    p.replace(p.find("r:embed="), 8, "r:link=");
    return p;
}

std::string Field(const std::string& instr) {
    return "<w:p><w:fldSimple w:instr=\" " + instr + " \"><w:r><w:t>域结果</w:t></w:r></w:fldSimple></w:p>";
}

// One document per kind of external target, each at its own address.
Strings MakeDocuments(const fs::path& dir, const RecordingServer& s) {
    fs::create_directories(dir);
    const std::string body = Para("合同  正文");
    Strings paths;
    {
        PackageParts p;
        p.document = body + "<w:p>" + LinkedPicture("rL") + "</w:p><w:sectPr/>";
        p.rels = Rel("rL", "image", s.Url("linked-picture.png"), true);
        paths.push_back(HandMadePackage(dir / "链接图片.docx", p));
    }
    {
        PackageParts p;
        p.document = body + Field("INCLUDEPICTURE &quot;" + s.Url("field-picture.png") + "&quot; \\d") +
                     Field("INCLUDETEXT &quot;" + s.Url("field-text.docx") + "&quot;") + "<w:sectPr/>";
        paths.push_back(HandMadePackage(dir / "域.docx", p));
    }
    {
        PackageParts p;
        p.document = body +
                     "<w:p><w:r><w:pict><v:shape id=\"s1\" style=\"width:50pt;height:50pt\"><v:imagedata r:id=\"rV\" "
                     "o:title=\"\"/></v:shape></w:pict></w:r></w:p><w:sectPr/>";
        p.rels = Rel("rV", "image", s.Url("vml-picture.png"), true);
        paths.push_back(HandMadePackage(dir / "VML图片.docx", p));
    }
    {
        PackageParts p;
        p.document = body + "<w:sectPr/>";
        p.rels = Rel("rS", "settings", "settings.xml");
        p.parts = {{"word/settings.xml", WordPart("w:settings", "<w:attachedTemplate r:id=\"rT\"/>")},
                   {"word/_rels/settings.xml.rels",
                    "<?xml version=\"1.0\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/"
                    "relationships\">" +
                        Rel("rT", "attachedTemplate", s.Url("template.dotx"), true) + "</Relationships>"}};
        paths.push_back(HandMadePackage(dir / "模板.docx", p));
    }
    return paths;
}

struct Window : ProgramFixture {
    Window() { app::Form_Load(mw); }
};

TEST(HostileDocumentsOffice, NoDocumentMakesTheEngineReachTheNetwork) {
    RecordingServer server;
    ASSERT_GT(server.port(), 0);
    ASSERT_TRUE(ServerHears(server));
    struct Pass {
        const char* name;
        std::function<void(Window&, const fs::path& out)> queue;
    } passes[] = {
        {"replace",
         [](Window& w, const fs::path&) {
             w.Queue("1、内容批量替换", [&] { w.list("lstTxtRpc").AddItem("合同;协议"); });
         }},
        {"format",
         [](Window& w, const fs::path&) {
             w.Queue("2、格式设置", [&] {
                 auto& box = w.get<controls::CheckBox>("chkTitle", 2);  // 删除空格
                 if (box.Value() != 1) box.userClick();
             });
         }},
        {"pdf",
         [](Window& w, const fs::path& out) {
             w.Queue("7、word转图片或PDF", [&] {
                 w.dialogs.answerFolder(out.string());
                 w.Click("cmdTxtTihuan", 30);
                 w.get<controls::CheckBox>("chkPDF").userClick();
             });
         }},
    };
    for (const Pass& pass : passes) {
        SCOPED_TRACE(pass.name);
        Window w;
        const fs::path out = w.folder / "输出";
        fs::create_directories(out);
        const Strings paths = MakeDocuments(w.folder / "文档", server);
        const std::string linkedRels = PackagePart(paths[0], "word/_rels/document.xml.rels");
        pass.queue(w, out);
        w.Run(paths);
        EXPECT_EQ(server.Requests(), Strings{});
        if (std::string(pass.name) == "pdf") {
            for (const auto& p : paths) EXPECT_TRUE(fs::exists(out / (fs::path(p).stem().string() + ".pdf"))) << p;
        } else {
            // What the engine's writer would lose is refused by the checked save as for any document (the file
            // stays as it was); nothing else goes wrong, and the linked picture's document is written.
            for (const std::string& line : w.Lines()) {
                EXPECT_NE(line.find("文字处理引擎保存此文档会丢失"), std::string::npos) << line;
                EXPECT_EQ(line.rfind(paths[0], 0), std::string::npos) << line;
            }
        }
        if (std::string(pass.name) == "replace") {
            // Written, and the picture still a link to the same address, not a copy of what lies there.
            const std::string xml = PackagePart(paths[0], "word/document.xml");
            EXPECT_NE(PartText(xml).find("协议"), std::string::npos);
            EXPECT_NE(xml.find("r:link="), std::string::npos) << xml;
            const std::string rels = PackagePart(paths[0], "word/_rels/document.xml.rels");
            EXPECT_NE(rels.find("Target=\"" + server.Url("linked-picture.png") + "\" TargetMode=\"External\""),
                      std::string::npos)
                << rels;
            EXPECT_EQ(PackagePart(paths[0], "word/media/").size(), 0u);
        }
        server.Clear();
    }
}

// A document that is a link into the chosen folder is processed in place of its target: the link stays a link,
// the target takes the change. A link out of the folder gets its line and the engine never touches what lies
// there: no lock file, no copy is ever made beside its target (watched while the run goes), and none is left.
TEST(HostileDocumentsOffice, LinksKeepTheEngineInsideTheChosenFolders) {
    Window w;
    const fs::path chosen = w.folder / "选", outside = w.folder / "外";
    fs::create_directories(chosen);
    fs::create_directories(outside);
    const std::string target = HandMadeDocx(chosen / "真.docx", Para("合同正文"));
    const std::string far = HandMadeDocx(outside / "外.docx", Para("合同正文"));
    const std::string farBytes = PackagePart(far, "word/document.xml");
    fs::create_symlink(target, chosen / "链.docx");
    fs::create_symlink(far, chosen / "外链.docx");
    const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    ASSERT_GE(inotify_add_watch(watch, outside.c_str(), IN_CREATE | IN_MOVED_TO | IN_MODIFY), 0);

    w.Queue("1、内容批量替换", [&] { w.list("lstTxtRpc").AddItem("合同;协议"); });
    w.Run({(chosen / "链.docx").string(), (chosen / "外链.docx").string()});

    char events[4096];
    EXPECT_LE(::read(watch, events, sizeof events), 0) << "something was written beside the outside target";
    ::close(watch);
    EXPECT_EQ(w.Lines(), Strings{(chosen / "外链.docx").string() + "\t" + engine::msg::kLinkOutside});
    EXPECT_TRUE(fs::is_symlink(chosen / "链.docx"));
    EXPECT_TRUE(fs::is_symlink(chosen / "外链.docx"));
    EXPECT_EQ(PartText(PackagePart(target, "word/document.xml")), "协议正文");
    EXPECT_EQ(PackagePart(far, "word/document.xml"), farBytes);
    for (const auto& e : fs::recursive_directory_iterator(w.folder.path() / "选"))
        EXPECT_EQ(e.path().filename().string().find("~"), std::string::npos) << e.path();
    for (const auto& e : fs::directory_iterator(outside)) EXPECT_EQ(e.path(), fs::path(far));
}

}  // namespace
