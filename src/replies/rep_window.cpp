#include "replies/rep_window.h"

#include <memory>

#include "platform/user_port.h"
#include "replies/rep_builder.h"
#include "settings/language.h"
#include "settings/text_ids.h"
#include "ui/services.h"

namespace korvan {

int buildRepShowingProgress(Services& services, const Clock& clock, const std::string& bbsId) {
    // A window without title, neither moved nor closed, that goes when the
    // build is done.
    UserPort& port = services.port();
    port.beginProgress("");
    port.stepProgress(lang(txt::kCreatingRepFile));
    (void)buildRep(port, services.config(), clock, bbsId);
    port.endProgress();
    return 0;
}

}  // namespace korvan
