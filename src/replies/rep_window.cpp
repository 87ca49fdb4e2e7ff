#include "replies/rep_window.h"

#include <memory>

#include "outgoing/rep_builder.h"
#include "settings/language.h"
#include "settings/text_ids.h"
#include "tv/tdesktop.h"
#include "tv/tprogram.h"
#include "tv/tstatictext.h"
#include "tv/twindow.h"
#include "ui/services.h"

namespace korvan {

int buildRepShowingProgress(Services& services, const Clock& clock, const OpenBoard& board) {
    // Neither moved nor closed: it goes when the build is done.
    auto* window = new TWindow(TRect(15, 5, 55, 8), "", wnNoNumber);
    window->flags = 0;
    window->insert(new TStaticText(TRect(2, 1, 30, 2), lang(txt::kCreatingRepFile)));
    services.desktop().insert(window);
    services.program().redraw();
    (void)buildRep(services.port(), services.config(), clock, board);
    services.desktop().remove(window);
    delete window;
    services.program().redraw();
    return 0;
}

}  // namespace korvan
