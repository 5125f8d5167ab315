/*
 * Drives the engine directly, from load through replace and store to close, in one engine call, so
 * the result owes nothing to the object model's own search code.
 */
#include "word/office/office_engine_replace.h"

#include <com/sun/star/frame/XComponentLoader.hpp>
#include <com/sun/star/frame/XStorable.hpp>
#include <com/sun/star/util/XCloseable.hpp>
#include <com/sun/star/util/XReplaceable.hpp>

#include "word/office/office_model.h"

namespace word::office {

using css::uno::Any;
using css::uno::UNO_QUERY_THROW;

bool EngineReplaceAll(OfficeApplication& app, const std::string& file,
                      const std::vector<std::pair<std::string, std::string>>& pairs) {
    auto& office = static_cast<OfficeApp&>(app);
    // Outside the try: an exception from starting the engine reaches the caller and is not turned
    // into false.
    office.EnsureEngine();
    OfficeEngine& engine = office.engine();
    try {
        engine.Call([&] {
            Reference<css::frame::XComponentLoader> loader(engine.desktop(), UNO_QUERY_THROW);
            Reference<css::lang::XComponent> doc =
                loader->loadComponentFromURL(FromUtf8(FileUrlOf(file)), "_blank", 0, Props({{"Hidden", Any(true)}}));
            // A null document from a failed load throws here too, and so ends as false.
            Reference<css::util::XReplaceable> rep(doc, UNO_QUERY_THROW);
            // Pairs run in order over the text left by earlier ones: a to b, then b to c, turns
            // "a" into "c".
            for (const auto& [find, with] : pairs) {
                Reference<css::util::XReplaceDescriptor> d = rep->createReplaceDescriptor();
                d->setSearchString(FromUtf8(find));
                d->setReplaceString(FromUtf8(with));
                rep->replaceAll(Reference<css::util::XSearchDescriptor>(d.get()));
            }
            Reference<css::frame::XStorable>(doc, UNO_QUERY_THROW)->store();
            Reference<css::util::XCloseable>(doc, UNO_QUERY_THROW)->close(true);
        });
    } catch (const EngineDied&) {
        return false;
    } catch (const css::uno::Exception&) {
        return false;
    }
    return true;
}

}  // namespace word::office
