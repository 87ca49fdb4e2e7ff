#pragma once
/// The colour dialog of Options > Colours: the library's colour dialog on
/// KORVAN's five colour groups with a Save button that writes KORVAN.COL.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "tv/tcolordialog.h"

namespace korvan {

constexpr std::uint16_t hcColourDialog = 1004;

/// Desktop, Menus, Dialogs, Editor and Message, in that order.
std::vector<TColorGroup> korvanColourGroups();

/// The dialog position record (selected group, group count, then each
/// group's selected item) when it fits `groups`; empty otherwise.
std::vector<std::uint8_t> fittingPosition(const std::vector<std::uint8_t>& position,
                                          const std::vector<TColorGroup>& groups);

class TMyColorDialog : public TColorDialog {
public:
    explicit TMyColorDialog(std::vector<TColorGroup> groups);
    void handleEvent(TEvent& event) override;

    /// The position record of the dialog as it stands.
    std::vector<std::uint8_t> position() const;
    /// Opens on `position` when it fits the groups, else on the first item.
    void setPosition(const std::vector<std::uint8_t>& position);

    /// Called by Save with the palette being edited and the position;
    /// false when KORVAN.COL could not be written.
    std::function<bool(const std::string& palette, const std::vector<std::uint8_t>& position)> save;

private:
    std::vector<TColorGroup> groups_;
};

}  // namespace korvan
