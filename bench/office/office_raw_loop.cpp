#include "office/office_raw_loop.h"

#include <com/sun/star/frame/XComponentLoader.hpp>
#include <com/sun/star/frame/XStorable2.hpp>
#include <com/sun/star/util/XCloseable.hpp>
#include <com/sun/star/util/XReplaceable.hpp>

#include "word/office/office_model.h"

namespace word::office {

using css::uno::Any;
using css::uno::UNO_QUERY_THROW;

int RawReplaceLoop(OfficeApplication& app, const std::vector<std::string>& files,
                   const std::vector<std::pair<std::string, std::string>>& pairs) {
    auto& office = static_cast<OfficeApp&>(app);
    office.EnsureEngine();
    OfficeEngine& engine = office.engine();
    Reference<css::frame::XComponentLoader> loader(engine.desktop(), UNO_QUERY_THROW);
    int done = 0;
    for (const auto& f : files) {
        engine.Call([&] {
            Reference<css::lang::XComponent> doc =
                loader->loadComponentFromURL(FromUtf8(FileUrlOf(f)), "_blank", 0, Props({{"Hidden", Any(true)}}));
            Reference<css::util::XReplaceable> rep(doc, UNO_QUERY_THROW);
            for (const auto& [find, with] : pairs) {
                Reference<css::util::XReplaceDescriptor> d = rep->createReplaceDescriptor();
                d->setSearchString(FromUtf8(find));
                d->setReplaceString(FromUtf8(with));
                rep->replaceAll(Reference<css::util::XSearchDescriptor>(d, UNO_QUERY_THROW));
            }
            Reference<css::frame::XStorable2> st(doc, UNO_QUERY_THROW);
            st->storeSelf({});
            Reference<css::util::XCloseable>(doc, UNO_QUERY_THROW)->close(true);
        });
        ++done;
    }
    return done;
}

int RawOpenSaveLoop(OfficeApplication& app, const std::vector<std::string>& files) {
    return RawReplaceLoop(app, files, {});
}

void DeferRecycling(OfficeApplication& app, int documents) {
    static_cast<OfficeApp&>(app).engine().DeferRecycling(documents);
}

}  // namespace word::office
