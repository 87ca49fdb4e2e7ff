#pragma once
/// TListWindow is a window that lists lines and acts on the focused one: a
/// one-line menu bar with the commands of its scope in the command table,
/// headings above a list with a scroll bar, the scope's letter keys, and a
/// broadcast that makes it read its lines again. The packet and system
/// managers are list windows; the area, message, reply, bulletin and file
/// lists are meant to be.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tv/tmenuview.h"
#include "tv/twindow.h"
#include "ui/commands.h"

namespace korvan {

class Services;
class TListBox;
class TScrollBar;
class TStringCollection;

/// What makes one list window different from another.
struct ListWindowLayout {
    TRect bounds;
    /// Texts are language table entries or fixed texts, so that they can
    /// follow a change of language.
    Label title;
    short number = wnNoNumber;
    std::uint16_t helpCtx = 0;
    /// Its menu bar, letter keys and commands are this scope's rows.
    Scope scope = Scope::Application;
    /// Texts on the line below the menu bar, each at its column.
    struct Heading {
        int x;
        Label text;
    };
    std::vector<Heading> headings;
    /// The list's rows, from the window's row 3; they stay when a short
    /// desktop makes the window smaller.
    int listRows = 12;
    /// The broadcast on which the lines are read again; 0 for none.
    std::uint16_t rereadOn = 0;
};

class TListWindow : public TWindow {
public:
    /// Builds the window; the subclass's constructor then calls fill().
    /// `services` must outlive the window.
    TListWindow(Services& services, const ListWindowLayout& layout);

    /// Reads the lines again and redraws; the focus goes back to the first line.
    void rebuildList();
    /// Shows the title, the menu bar and the headings in the current
    /// language (after the configuration changed it).
    void applyLanguage();

    const TPalette* getPalette() const override;
    void handleEvent(TEvent& event) override;

    TListBox* list = nullptr;
    TScrollBar* scrollBar = nullptr;
    TMenuBar* menuBar = nullptr;

protected:
    /// Puts the lines into the list (without drawing).
    void fill();
    /// The lines to list; the collection keeps them sorted.
    virtual void fillList(TStringCollection& lines) = 0;
    /// Does one of the scope's commands (a letter, a menu item, Enter or a
    /// double click on a line). Called only while the command table lets
    /// the window do it.
    virtual void doCommand(std::uint16_t command) = 0;
    /// The focused line's text; nothing when the list is empty.
    std::optional<std::string> focusedLine() const;

    Services& services_;

private:
    void insertHeadings();

    Scope scope_;
    std::uint16_t rereadOn_;
    Label title_;
    std::vector<ListWindowLayout::Heading> headings_;
    std::vector<TView*> headingViews_;
};

/// A blue window whose scroll bar uses the scroll-bar controls colour for
/// its page area too, whose labels and list take dialog colours (entries
/// 9-32) and whose menu bar takes the application's menu colours (33-38).
const TPalette& listWindowPalette();

/// A menu bar inside a list window: its six colours are the window's
/// entries 33-38.
class TWindowMenuBar : public TMenuBar {
public:
    TWindowMenuBar(const TRect& bounds, std::unique_ptr<TMenu> menu) : TMenuBar(bounds, std::move(menu)) {}
    const TPalette* getPalette() const override;
};

}  // namespace korvan
