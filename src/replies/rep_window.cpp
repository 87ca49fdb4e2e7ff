#include "replies/rep_window.h"

#include <memory>

#include "outgoing/rep_builder.h"
#include "platform/user_port.h"
#include "settings/language.h"
#include "settings/text_ids.h"
#include "ui/services.h"

namespace korvan {

int buildRepShowingProgress(Services& services, const Clock& clock, const OpenBoard& board) {
    // A window without title, neither moved nor closed, that goes when the
    // build is done.
    UserPort& port = services.port();
    port.beginProgress("");
    port.stepProgress(lang(txt::kCreatingRepFile));
    (void)buildRep(port, services.config(), clock, board);
    port.endProgress();
    return 0;
}

}  // namespace korvan
