/*
 * Runs a batch of files through the engine's UNO interfaces directly, bypassing the object model.
 * EachLoaded owns the life of every document: it loads the file, passes it to a callback and
 * closes it, so the public loops differ only in the callback they give it. The engine belongs to
 * the application passed in, which lets a raw loop and an object-model loop be timed in the same
 * process. A caller that compares the two defers the engine's recycling before it starts timing.
 */
#include "office/office_raw_loop.h"

#include <functional>

#include <com/sun/star/beans/NamedValue.hpp>
#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/frame/XComponentLoader.hpp>
#include <com/sun/star/frame/XStorable2.hpp>
#include <com/sun/star/graphic/XGraphicProvider.hpp>
#include <com/sun/star/lang/XMultiServiceFactory.hpp>
#include <com/sun/star/text/XTextContent.hpp>
#include <com/sun/star/text/XTextDocument.hpp>
#include <com/sun/star/util/XCloseable.hpp>
#include <com/sun/star/util/XReplaceable.hpp>

#include "word/office/office_model.h"

namespace word::office {

using css::uno::Any;
using css::uno::UNO_QUERY_THROW;

namespace {

using Loaded = std::function<void(OfficeEngine&, css::frame::XComponentLoader&, const std::string& file,
                                  const Reference<css::lang::XComponent>& doc)>;

// For every file: load it hidden in the engine of `app`, hand it to `work`, close it. Returns the number done.
int EachLoaded(OfficeApplication& app, const std::vector<std::string>& files, const Loaded& work) {
    // The cast is unchecked, so `app` must really be an OfficeApp.
    auto& office = static_cast<OfficeApp&>(app);
    office.EnsureEngine();
    OfficeEngine& engine = office.engine();
    // One loader, taken from the desktop of the engine ensured above, serves the whole batch.
    Reference<css::frame::XComponentLoader> loader(engine.desktop(), UNO_QUERY_THROW);
    int done = 0;
    for (const auto& f : files) {
        engine.Call([&] {
            // "_blank" asks for a new frame for each file, and Hidden keeps it off the screen. A
            // null result isn't tested here; the first UNO_QUERY_THROW on it throws.
            Reference<css::lang::XComponent> doc =
                loader->loadComponentFromURL(FromUtf8(FileUrlOf(f)), "_blank", 0, Props({{"Hidden", Any(true)}}));
            work(engine, *loader, f, doc);
            // Passing true hands ownership to whoever vetoes the close, who must then close the
            // document later.
            Reference<css::util::XCloseable>(doc, UNO_QUERY_THROW)->close(true);
        });
        ++done;
    }
    return done;
}

// A new document with `picture` at its start `pages` times, saved as Word 97 at `to`.
void PictureDocument(OfficeEngine& engine, css::frame::XComponentLoader& loader, int pages, const std::string& picture,
                     const std::string& to) {
    Reference<css::lang::XComponent> doc =
        loader.loadComponentFromURL("private:factory/swriter", "_blank", 0, Props({{"Hidden", Any(true)}}));
    Reference<css::text::XTextDocument> td(doc, UNO_QUERY_THROW);
    Reference<css::lang::XMultiServiceFactory> f(doc, UNO_QUERY_THROW);
    Reference<css::text::XText> text = td->getText();
    for (int i = 0; i < pages; ++i) {
        // The document itself is the factory, since a text graphic has to be created by the
        // document it is inserted into.
        Reference<css::beans::XPropertySet> g(f->createInstance("com.sun.star.text.TextGraphicObject"),
                                              UNO_QUERY_THROW);
        // The picture is queried again on every turn, so three pages cost three queries of the
        // same file.
        g->setPropertyValue(
            "Graphic",
            Any(engine.graphicProvider()->queryGraphic(Props({{"URL", Any(FromUtf8(FileUrlOf(picture)))}}))));
        // Each picture goes in at the very start, ahead of those already there; false means that
        // the range is not replaced by the content.
        text->insertTextContent(text->getStart(), Reference<css::text::XTextContent>(g, UNO_QUERY_THROW), false);
    }
    Reference<css::frame::XStorable>(doc, UNO_QUERY_THROW)
        ->storeToURL(FromUtf8(FileUrlOf(to)),
                     Props({{"FilterName", Any(OUString("MS Word 97"))}, {"Overwrite", Any(true)}}));
    // EachLoaded closes only the document it loaded itself, so the one made here has to be closed
    // here.
    Reference<css::util::XCloseable>(doc, UNO_QUERY_THROW)->close(true);
}

}  // namespace

int RawReplaceLoop(OfficeApplication& app, const std::vector<std::string>& files,
                   const std::vector<std::pair<std::string, std::string>>& pairs) {
    const Loaded replace = [&](OfficeEngine&, css::frame::XComponentLoader&, const std::string&,
                               const Reference<css::lang::XComponent>& doc) {
        Reference<css::util::XReplaceable> rep(doc, UNO_QUERY_THROW);
        // Pairs run in order over the whole document, so a later pair also sees what an earlier
        // one put in: with (a, b) then (b, c), an "a" ends as "c".
        for (const auto& [find, with] : pairs) {
            Reference<css::util::XReplaceDescriptor> d = rep->createReplaceDescriptor();
            d->setSearchString(FromUtf8(find));
            d->setReplaceString(FromUtf8(with));
            rep->replaceAll(Reference<css::util::XSearchDescriptor>(d, UNO_QUERY_THROW));
        }
        // Stores to the document's own location in its own format, and is reached even when
        // nothing was replaced.
        Reference<css::frame::XStorable2>(doc, UNO_QUERY_THROW)->storeSelf({});
    };
    return EachLoaded(app, files, replace);
}

int RawOpenSaveLoop(OfficeApplication& app, const std::vector<std::string>& files) {
    // With no pairs the replace loop has no turns, which leaves load, storeSelf and close.
    return RawReplaceLoop(app, files, {});
}

int RawEngineWorkLoop(OfficeApplication& app, const std::vector<std::string>& files, EngineWork work, int pages,
                      const std::string& picture) {
    const Loaded engineWork = [&](OfficeEngine& engine, css::frame::XComponentLoader& loader, const std::string& f,
                                  const Reference<css::lang::XComponent>& doc) {
        Reference<css::frame::XStorable> st(doc, UNO_QUERY_THROW);
        // This case writes over the loaded file itself, hence Overwrite, and returns before the
        // PDF export that the other two kinds of work share.
        if (work == EngineWork::EncryptedSave) {
            css::uno::Sequence<css::beans::NamedValue> enc(2);
            enc.getArray()[0] = css::beans::NamedValue("OOXPassword", Any(OUString("bench")));
            enc.getArray()[1] = css::beans::NamedValue("CryptoType", Any(OUString("Standard")));
            st->storeToURL(FromUtf8(FileUrlOf(f)), Props({{"FilterName", Any(OUString("MS Word 2007 XML"))},
                                                          {"Overwrite", Any(true)},
                                                          {"EncryptionData", Any(enc)}}));
            return;
        }
        // The suffix is added to the full name, so a.docx gives a.docx.pdf, and the picture
        // document becomes a.docx.doc.
        st->storeToURL(FromUtf8(FileUrlOf(f + ".pdf")),
                       Props({{"FilterName", Any(OUString("writer_pdf_Export"))}, {"Overwrite", Any(true)}}));
        // The page pictures' document is made while the document is still open, as the operation makes it.
        if (work == EngineWork::PdfAndPictureDocument) PictureDocument(engine, loader, pages, picture, f + ".doc");
    };
    return EachLoaded(app, files, engineWork);
}

void DeferRecycling(OfficeApplication& app, int documents) {
    // Doesn't call EnsureEngine() as EachLoaded does; word_office_bench gets here after a warm-up
    // loop that has.
    static_cast<OfficeApp&>(app).engine().DeferRecycling(documents);
}

}  // namespace word::office
