/*
 * Carries out the View, Window and Help commands on the main frame and its document windows, and
 * registers the frame's command handlers. An Execute method first deals with runs of neighbouring
 * command numbers by arithmetic and leaves single commands to a switch, so the order of the
 * command constants is part of the logic. Settings are changed in the shared shell state first;
 * toolbars, windows and interface are then refreshed from it. Window arrangements are worked out
 * by shared functions on plain rectangles and states, and the code here collects their input and
 * applies their results.
 */
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QStyle>
#include <climits>

#include "commandbars/ToolbarManager.h"
#include "document/layout/Page.h"
#include "document/model/Document.h"
#include "editing/EditEntry.h"
#include "foundation/services/HelpManager.h"
#include "foundation/text/Hyperlinks.h"
#include "foundation/services/MessageBox.h"
#include "foundation/services/ProgramEventNumbers.h"
#include "foundation/services/ProgramEvents.h"
#include "shell/ActivateWindowForm.h"
#include "shell/DocumentForm.h"
#include "shell/FrameCommands.h"
#include "shell/FrameDocuments.h"
#include "shell/MainForm.h"
#include "shell/core/CommandNumbers.h"
#include "shell/core/window/DocumentWindowGeometry.h"
#include "shell/core/commands/PageCommands.h"
#include "shell/core/commands/ShellCommandSteps.h"
#include "shell/core/ShellDialogs.h"
#include "shell/core/ShellState.h"
#include "shell/core/commands/SpellingCommands.h"

#ifndef TAVELMIR_HOME_PAGE
#define TAVELMIR_HOME_PAGE "https://tavelmir.example.org/"
#endif

namespace tavelmir {

namespace {

// One SCROLLUP or SCROLLDOWN step, in the units of the document's ScrollPos.
constexpr int32_t kScrollLine = 10;

// Both ends belong to the range.
bool InRange(int32_t command, int32_t first, int32_t last) { return command >= first && command <= last; }

// The controls are arranged before the redraw, because a ruler or scroll bar that comes or goes
// changes the room left for the text.
void RefreshAllDocumentWindows(TFrameDocuments& documents) {
  for (int i = 0; i < documents.Count(); ++i) {
    documents.At(i).Form().ArrangeControls();
    documents.At(i).Form().Redraw();
  }
}

// The toolbars show what the settings now say; the file is written at exit.
void ToolbarsChanged(TShellState& state) {
  state.Toolbars.Changed = true;
  if (TToolbarManager* toolbars = ToolbarManager()) toolbars->BuildToolbars();
}

// The option must be a field of the state passed along with it, since the toolbars are rebuilt
// from that state right after the flip.
void Toggle(TShellState& state, bool& option) {
  option = !option;
  ToolbarsChanged(state);
}

void SwitchToolbarCommandSet(TShellState& state) {
  // With a toolbar manager the switch is left to it; without one only the flag is flipped, so the
  // choice is still recorded.
  if (TToolbarManager* toolbars = ToolbarManager())
    toolbars->SwitchCommandSet();
  else
    state.ToolbarSet.Alternative = !state.ToolbarSet.Alternative;
}

// The codes are 0 for normal, 1 for minimised and 2 for maximised, and SetState takes the same
// ones. Minimised is tested first because Qt can report a window as both, and such a window counts
// as 1.
int StateOf(const QWidget& window) { return window.isMinimized() ? 1 : window.isMaximized() ? 2 : 0; }

void SetState(QWidget& window, int state) {
  if (state == 1)
    window.showMinimized();
  else if (state == 2)
    window.showMaximized();
  else
    window.showNormal();
}

}  // namespace

const char* HomePageAddress() { return TAVELMIR_HOME_PAGE; }

// ---- View

TFrameViewCommands::TFrameViewCommands(TCommandManager& manager) : manager_(manager) {}

// The four ranges take in every number between their ends, so a command given a number inside one
// of them is claimed here and must be handled in the matching branch of Execute.
bool TFrameViewCommands::Handles(int32_t command) {
  if (InRange(command, cmd::STANDARDTOOLBAR, cmd::PREVIEWTOOLBAR) || InRange(command, cmd::SCROLLTOTOP, cmd::SCROLLDOWN) ||
      InRange(command, cmd::DOCUMENTBARATTOP, cmd::DOCUMENTBARATRIGHT) || InRange(command, cmd::ZOOMPAGEWIDTH, cmd::ZOOM100))
    return true;
  switch (command) {
    case cmd::SPECIALSYMBOLS:
    case cmd::PAGEMARGINBORDERS:
    case cmd::RULER:
    case cmd::VERTICALRULER:
    case cmd::HORIZONTALSCROLLBAR:
    case cmd::VERTICALSCROLLBAR:
    case cmd::HIDEDOCUMENTBAR:
    case cmd::FLATBUTTONS:
    case cmd::STATUSBAR:
    case cmd::ZOOMOUT10:
    case cmd::ZOOMIN10:
    case cmd::CUSTOMIZETOOLBARS:
    case cmd::OPENZOOMLIST:
    case cmd::FLATTOOLBARBUTTONS:
    case cmd::LARGEBUTTONS:
    case cmd::MAINCOMMANDSET:
    case cmd::ALTERNATIVE:
    case cmd::SWITCHTOOLBARCOMMANDSET:
    case cmd::HIDEALLTOOLBARS:
    case cmd::SHOWALLTOOLBARS:
    case cmd::DROPDOWNMENUS:
    case cmd::COMBOBOXHINTS:
    case cmd::SHOWBOOKMARKS:
    case cmd::HIDEALL:
    case cmd::SHOWHIDEDOCUMENTTEXT:
    case cmd::SAMEASPREVIOUS:
    case cmd::SHOWPREVIOUSHEADER:
    case cmd::SHOWNEXTHEADER: return true;
    default: return false;
  }
}

void TFrameViewCommands::Execute(int32_t command) {
  TMainForm* frame = MainForm();
  if (frame == nullptr) return;
  TFrameDocuments& documents = frame->Documents();
  TFrameDocument* active = documents.Active();
  // A non-null document implies a non-null active window, so the branches below test only the
  // document before they use either.
  TDocument* document = active ? &active->DocumentModel() : nullptr;
  TShellState& state = ShellState();
  // Print preview keeps its own set of view settings. This flag decides which of the two sets a
  // command changes.
  const bool preview = document && document->PrintPreview;
  if (InRange(command, cmd::STANDARDTOOLBAR, cmd::PREVIEWTOOLBAR)) {
    // The distance from STANDARDTOOLBAR is the index: the command two numbers further on switches
    // Toolbars[2]. The toolbars must therefore stand in the order of their commands.
    TSingleToolbarSettings& toolbar = state.Toolbars.Toolbars[static_cast<size_t>(command - cmd::STANDARDTOOLBAR)];
    bool& visible = preview ? toolbar.Visible_Preview : toolbar.Visible;
    visible = !visible;
    ToolbarsChanged(state);
  } else if (InRange(command, cmd::DOCUMENTBARATTOP, cmd::DOCUMENTBARATRIGHT)) {
    // The first command of the range stores 1, the next 2 and so on, so 0 is not set from here.
    state.DocBtnBarAlign = static_cast<uint8_t>(command - cmd::DOCUMENTBARATTOP + 1);
  } else if (InRange(command, cmd::ZOOMPAGEWIDTH, cmd::ZOOM100)) {
    // Indexed by the distance from ZOOMPAGEWIDTH: the first command gives fit mode 1, the fourth
    // gives 4 and the fifth gives 0. Percent is 100 for ZOOM100 and 0 for the others, where the
    // fit mode determines the zoom. The range must not grow past the table's five entries.
    static constexpr uint8_t kFit[] = {1, 2, 3, 4, 0};
    TZoomValue zoom;
    zoom.FitMode = kFit[command - cmd::ZOOMPAGEWIDTH];
    zoom.Percent = static_cast<int16_t>(command == cmd::ZOOM100 ? 100 : 0);
    manager_.ExecuteWithArgument(cmd::ZOOMVALUE, zoom);
  } else if (InRange(command, cmd::SCROLLTOTOP, cmd::SCROLLDOWN)) {
    if (!document) return;
    TPoint position = document->ScrollPos;
    // A page is the height of the window's client area. Without a window it is 0, and PAGEUP and
    // PAGEDOWN then leave the position unchanged.
    const int32_t page = document->Window() ? document->Window()->ClientHeight() : 0;
    switch (command) {
      case cmd::SCROLLTOTOP: position.Y = 0; break;
      // Half of the largest value lies far beyond the end of a document and still leaves room to
      // add to it without overflow.
      case cmd::SCROLLTOBOTTOM: position.Y = INT32_MAX / 2; break;
      case cmd::PAGEUP: position.Y -= page; break;
      case cmd::PAGEDOWN: position.Y += page; break;
      case cmd::SCROLLUP: position.Y -= kScrollLine; break;
      default: position.Y += kScrollLine; break;
    }
    // The position is handed over as computed, without a limit here: from 50, PAGEUP with a page
    // of 600 passes on -550.
    document->SetScrollPos(position);
  } else {
    switch (command) {
      case cmd::SPECIALSYMBOLS:
        if (!document) return;
        document->SetSwitch(TDocSwitch::ShowMarks, !document->Switch(TDocSwitch::ShowMarks));
        // In preview the new value is also copied to the preview settings and the shell state, so
        // the three agree.
        if (document->PrintPreview) {
          document->PreviewSettings.Marks = document->Switch(TDocSwitch::ShowMarks);
          ShellState().PreviewSpecSymbols = document->PreviewSettings.Marks;
        }
        active->Form().Redraw();
        break;
      case cmd::PAGEMARGINBORDERS:
      case cmd::RULER:
      case cmd::VERTICALRULER:
      case cmd::SHOWBOOKMARKS:
        state.ToggleViewOption(command, preview);
        // These options are shared by the document windows, so the others are refreshed along with
        // the active one.
        RefreshAllDocumentWindows(documents);
        break;
      case cmd::HIDEDOCUMENTBAR:
      case cmd::STATUSBAR: state.ToggleViewOption(command, preview); break;
      case cmd::HORIZONTALSCROLLBAR:
      case cmd::VERTICALSCROLLBAR: {
        // One byte holds the state of both scroll bars, and preview has a byte of its own.
        // ToggleScrollBar works out the new value from the old one and from which bar is meant.
        uint8_t& bars = state.Byte(preview, vbScrollBars);
        bars = static_cast<uint8_t>(ToggleScrollBar(bars, command == cmd::HORIZONTALSCROLLBAR));
        RefreshAllDocumentWindows(documents);
        break;
      }
      case cmd::FLATBUTTONS: state.FlatDocBtnBar = !state.FlatDocBtnBar; break;
      case cmd::ZOOMOUT10:
      case cmd::ZOOMIN10: {
        if (!document) return;
        TMagnifyValue magnify;
        magnify.Enlarge = command == cmd::ZOOMIN10;
        // Zooms about the middle of the text area: for an area of 800 by 600 the fixed point is
        // 400, 300.
        magnify.X = active->Form().TextArea().width() / 2;
        magnify.Y = active->Form().TextArea().height() / 2;
        manager_.ExecuteWithArgument(cmd::MAGNIFYVALUE, magnify);
        break;
      }
      case cmd::CUSTOMIZETOOLBARS: ShellDialogs().ShowCustomizeToolbarsDialog(); break;
      case cmd::OPENZOOMLIST:
        if (TToolbarManager* toolbars = ToolbarManager()) toolbars->DropDownToolbarItem(cmd::ZOOMVALUE);
        // Leaves at once, without the interface update at the end of the method.
        return;
      case cmd::FLATTOOLBARBUTTONS: Toggle(state, state.Toolbars.FlatButtons); break;
      case cmd::LARGEBUTTONS: Toggle(state, state.Toolbars.LargeButtons); break;
      case cmd::DROPDOWNMENUS: Toggle(state, state.Toolbars.DropDownMenus); break;
      case cmd::COMBOBOXHINTS: Toggle(state, state.Toolbars.ComboBoxHints); break;
      case cmd::MAINCOMMANDSET:
      case cmd::ALTERNATIVE:
      case cmd::SWITCHTOOLBARCOMMANDSET:
        // MAINCOMMANDSET and ALTERNATIVE switch only when the other set is in use: with
        // Alternative false, MAINCOMMANDSET compares false with false and does nothing, while
        // ALTERNATIVE compares false with true and switches. SWITCHTOOLBARCOMMANDSET switches in
        // either case.
        if (command == cmd::SWITCHTOOLBARCOMMANDSET || state.ToolbarSet.Alternative != (command == cmd::ALTERNATIVE))
          SwitchToolbarCommandSet(state);
        return;
      case cmd::HIDEALLTOOLBARS:
      case cmd::SHOWALLTOOLBARS:
        // Sets the first four toolbars to the same value, and only in the set for the current
        // mode, so hiding them in preview leaves the normal view's choice alone.
        for (int i = 0; i < 4; ++i) {
          TSingleToolbarSettings& toolbar = state.Toolbars.Toolbars[static_cast<size_t>(i)];
          (preview ? toolbar.Visible_Preview : toolbar.Visible) = command == cmd::SHOWALLTOOLBARS;
        }
        ToolbarsChanged(state);
        break;
      case cmd::HIDEALL: FullScreen(*frame); break;
      case cmd::SHOWHIDEDOCUMENTTEXT:
        if (!document) return;
        document->SetSwitch(TDocSwitch::MainTextHidden, !document->Switch(TDocSwitch::MainTextHidden));
        active->Form().Redraw();
        break;
      case cmd::SAMEASPREVIOUS:
        if (!document) return;
        // The command's present check mark is passed on as the current state, from which the
        // function decides which way to go.
        tavelmir::SameAsPrevious(*document, manager_.IsCommandChecked(cmd::SAMEASPREVIOUS));
        break;
      case cmd::SHOWPREVIOUSHEADER:
      case cmd::SHOWNEXTHEADER: ShowAdjacentHeader(command == cmd::SHOWNEXTHEADER); break;
      default: break;
    }
  }
  // Branches that end in break come here; those that return early skip the update.
  frame->UpdateInterface();
}

void TFrameViewCommands::FullScreen(TMainForm& frame) {
  NotifyEvent(ProgramEvent::HideAll);
  TShellState& state = ShellState();
  QMdiArea& area = frame.Area();
  const QList<QMdiSubWindow*> children = area.subWindowList();
  // Has to be found out before the frame changes size, as the window is put back into this state
  // further down.
  const bool singleMaximised = children.size() == 1 && children.front()->isMaximized();
  state.FullScreen = !state.FullScreen;
  if (state.FullScreen) {
    // Geometry and menu bar state are taken before anything is hidden or enlarged; taken later,
    // they would describe the full screen and there would be nothing to go back to.
    savedGeometry_ = frame.saveGeometry();
    // isHidden tells whether the bar itself was hidden, whereas isVisible would also be false
    // while the frame is not shown.
    menuBarWasVisible_ = !frame.menuBar()->isHidden();
    frame.menuBar()->hide();
    frame.showFullScreen();
  } else {
    frame.showNormal();
    // The frame leaves full screen first, and the saved geometry is applied after that, so the
    // return to normal does not override it.
    frame.restoreGeometry(savedGeometry_);
    frame.menuBar()->setVisible(menuBarWasVisible_);
  }
  // The frame's new size leaves a single maximised document window as it was.
  if (singleMaximised) {
    children.front()->showNormal();
    children.front()->showMaximized();
  }
  RefreshAllDocumentWindows(frame.Documents());
  frame.activateWindow();
}

void TFrameViewCommands::ShowAdjacentHeader(bool forward) {
  // Execute has already returned if there is no frame, so the main form is used here without a
  // test.
  TFrameDocument* active = MainForm()->Documents().Active();
  if (!active) return;
  TDocument& document = active->DocumentModel();
  TField* edited = document.HeaderFooterField();
  if (!edited) return;
  // The search needs the headers of every page, so the whole document is paginated before the
  // pages are counted.
  document.Paginate(0, INT32_MAX, 0);
  const int32_t count = document.PageCount();
  std::vector<TPageHeaderInfo> pages(static_cast<size_t>(count));
  int lastSection = -1, firstPage = 0;
  for (int32_t i = 0; i < count; ++i) {
    const TPage& page = *document.Pages[static_cast<size_t>(i)];
    const TSection& section = document.GetSectionOfPage(i);
    // Finds the section's number by comparing addresses; the loop stops at the last section at the
    // latest, so the index stays valid.
    int index = 0;
    while (index + 1 < document.SectionCount() && &document.Section(index) != &section) ++index;
    // Remembers the page on which the current section began. Pages in the sections 0, 0, 1, 1, 1
    // get the first pages 0, 0, 2, 2, 2. This relies on a section's pages following one another.
    if (index != lastSection) firstPage = i, lastSection = index;
    TPageHeaderInfo& info = pages[static_cast<size_t>(i)];
    info.Section = index;
    info.SectionFirstPage = firstPage;
    info.TitlePage = section.Page.DifferentFirstPage ? 1 : 0;
    info.Header = page.Header();
    info.Footer = page.Footer();
    info.HasReferences = info.Header != nullptr || info.Footer != nullptr;
  }
  const int32_t current = document.HeaderFooterPage;
  // The new pagination may have left fewer pages than before, so the page number is checked before
  // it is used as an index.
  if (current < 0 || current >= count) return;
  // If the edited field is not this page's header, it is taken to be a footer. The search and the
  // final step then keep to the same kind.
  const bool header = pages[static_cast<size_t>(current)].Header == edited;
  const int found = FindAdjacentHeaderPage(pages, current, forward, header);
  if (found < 0) return;
  const TPage& page = *document.Pages[static_cast<size_t>(found)];
  document.EditHeaderFooter(header ? page.Header() : page.Footer(), found);
}

// ---- Window and help

TFrameWindowHelpCommands::TFrameWindowHelpCommands(TCommandManager& manager) : manager_(manager) {}

// RESTOREFROMSYSTEMTRAY lies inside the first range but is not handled by this class, so it is
// left out by name.
bool TFrameWindowHelpCommands::Handles(int32_t command) {
  return (command >= cmd::CASCADE && command <= cmd::MAXIMIZEDOCUMENTWINDOW && command != cmd::RESTOREFROMSYSTEMTRAY) ||
         (command >= cmd::HELPCONTENTS && command <= cmd::ABOUT);
}

void TFrameWindowHelpCommands::Execute(int32_t command) {
  TMainForm* frame = MainForm();
  if (frame == nullptr) return;
  TFrameDocuments& documents = frame->Documents();
  // In this range the command number itself is the help topic. The test stands before the switch,
  // so numbers up to the limit do not reach the cases below.
  if (command >= cmd::HOWTOUSEHELP && command <= 101000) {
    if (THelpManager* help = HelpManager()) help->ShowTopic(command);
    return;
  }
  if (InRange(command, cmd::ACTIVATEDOCUMENT1, cmd::ACTIVATEDOCUMENT9)) {
    const int index = command - cmd::ACTIVATEDOCUMENT1;
    // The numbering starts at 0: with three documents open ACTIVATEDOCUMENT3 activates index 2,
    // and ACTIVATEDOCUMENT5 gives 4 and does nothing.
    if (index < documents.Count()) documents.List().Activate(index);
    return;
  }
  if (InRange(command, cmd::RESTOREDOCUMENTWINDOW, cmd::MAXIMIZEDOCUMENTWINDOW)) {
    // The distance from RESTOREDOCUMENTWINDOW is used directly as SetState's code, so the three
    // commands must stay in the order restore, minimise, maximise.
    if (TFrameDocument* active = documents.Active()) SetState(active->Form(), command - cmd::RESTOREDOCUMENTWINDOW);
    return;
  }
  switch (command) {
    case cmd::CASCADE: Cascade(*frame); break;
    case cmd::TILEHOR:
    case cmd::TILEVER: Tile(*frame, command == cmd::TILEHOR); break;
    case cmd::MINIMIZEALL: MinimizeAll(*frame); break;
    case cmd::UNDOMINIMIZEALL: UndoMinimizeAll(*frame); break;
    case cmd::ACTIVATEDOCUMENT: ShowActivateWindowDialog(); break;
    case cmd::MINIMIZETOSYSTEMTRAY:
      // One tray icon for all instances: with another already there this one only minimises.
      if (frame->OtherInstanceInTray && frame->OtherInstanceInTray()) {
        frame->showMinimized();
      } else {
        frame->MinimizeToTray();
        // The event is sent only when the frame really goes to the tray, not when it is merely
        // minimised.
        NotifyEvent(ProgramEvent::ToSysTray);
      }
      break;
    case cmd::HELPCONTENTS:
      if (THelpManager* help = HelpManager()) help->ShowContents();
      break;
    case cmd::KEYWORDSEARCH:
      if (THelpManager* help = HelpManager()) help->ShowIndex();
      break;
    case cmd::TAVELMIRTIPS:
      if (frame->IsFrameEnabled() && !frame->InTray()) ShellDialogs().ShowTipsDialog();
      break;
    case cmd::BROWSEURL: OpenHyperlink(HomePageAddress()); break;
    case cmd::CHECKFORUPDATES: ShellDialogs().ShowCheckForUpdatesDialog(); break;
    case cmd::ABOUT: ShellDialogs().ShowAboutBox(); break;
    default: break;
  }
}

void TFrameWindowHelpCommands::Tile(TMainForm& frame, bool horizontal) {
  // The direction is kept in the shell state, where it can be read after the command is done.
  ShellState().TileHorizontal = horizontal;
  QMdiArea& area = frame.Area();
  std::vector<QMdiSubWindow*> shown;
  // A hidden window (the Zadovo Rure put away) stays hidden.
  for (QMdiSubWindow* window : area.subWindowList())
    if (!window->isMinimized() && !window->isHidden()) shown.push_back(window);
  // Rectangles and windows are matched by index, so the count passed has to be the number of
  // windows collected. With none shown the loop below does not run.
  const std::vector<TRect> rects =
      TileWindows({0, 0, area.viewport()->width(), area.viewport()->height()}, static_cast<int>(shown.size()), horizontal);
  for (size_t i = 0; i < shown.size(); ++i) {
    // A maximised window must return to normal first, or the geometry set next would not be the
    // one it shows.
    shown[i]->showNormal();
    shown[i]->setGeometry(rects[i].Left, rects[i].Top, rects[i].Width(), rects[i].Height());
  }
}

// Each window takes the place a newly opened one would in turn: one title
// bar further in, reaching to the frame's right and bottom, the active one
// in front.
void TFrameWindowHelpCommands::Cascade(TMainForm& frame) {
  QMdiArea& area = frame.Area();
  QMdiSubWindow* active = area.activeSubWindow();
  std::vector<QMdiSubWindow*> shown;
  // Stacking order runs from the bottom window to the top one. The active window is left out here
  // and added last, so it gets the innermost place and is raised above the others.
  for (QMdiSubWindow* window : area.subWindowList(QMdiArea::StackingOrder))
    if (!window->isMinimized() && !window->isHidden() && window != active) shown.push_back(window);
  if (active && !active->isMinimized() && !active->isHidden()) shown.push_back(active);
  // Without this return the calls to front below would read an empty vector.
  if (shown.empty()) return;
  const QStyle* style = shown.front()->style();
  // The step is the frame width plus the title bar height: with 4 and 24 pixels each window starts
  // 28 further in, which keeps the title bar of the one behind in view.
  const int step = style->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, shown.front()) +
                   style->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, shown.front());
  const int width = area.viewport()->width(), height = area.viewport()->height();
  TWindowCascade cascade;
  for (QMdiSubWindow* window : shown) {
    const TRect r = cascade.Next(width, height, static_cast<int>(shown.size()), step);
    // The size is limited after the cascade has placed the window, so the corner stays put and
    // only the extent can change.
    const TSize size = LimitDocumentWindowSize({r.Right - r.Left, r.Bottom - r.Top});
    window->showNormal();
    window->setGeometry(r.Left, r.Top, size.Width, size.Height);
    window->raise();
  }
  // Showing and raising the windows can move the activation, so the window that was active at the
  // start gets it back.
  if (active) area.setActiveSubWindow(active);
}

void TFrameWindowHelpCommands::MinimizeAll(TMainForm& frame) {
  TFrameDocuments& documents = frame.Documents();
  std::vector<TMinimizeAllWindow> windows;
  // The states are recorded before any window changes, so the decision does not depend on the
  // order in which they are minimised.
  for (int i = 0; i < documents.Count(); ++i) windows.push_back({StateOf(documents.At(i).Form())});
  tavelmir::MinimizeAll(windows);
  auto& marked = ShellState().MinimisedByAll;
  for (int i = documents.Count() - 1; i >= 0; --i) {
    const TMinimizeAllWindow& w = windows[static_cast<size_t>(i)];
    if (!w.MinimisedByAll) continue;
    // The form's address is the key under which UndoMinimizeAll finds the earlier state again.
    // Windows that were not marked get no entry and are left alone.
    marked[&documents.At(i).Form()] = w.StateBefore;
    documents.At(i).Form().showMinimized();
  }
  frame.UpdateInterface();
}

void TFrameWindowHelpCommands::UndoMinimizeAll(TMainForm& frame) {
  TFrameDocuments& documents = frame.Documents();
  auto& marked = ShellState().MinimisedByAll;
  std::vector<TMinimizeAllWindow> windows;
  for (int i = 0; i < documents.Count(); ++i) {
    TDocumentForm& form = documents.At(i).Form();
    auto it = marked.find(&form);
    // A window maximised before the command and minimised by it comes in as state 1, marked, with
    // 2 as its earlier state. One without an entry comes in unmarked with 0.
    windows.push_back({StateOf(form), it != marked.end(), it != marked.end() ? it->second : 0});
  }
  marked.clear();  // windows closed meanwhile go with their marks
  // The function answers with the indexes of the windows to change and leaves the state each
  // should take in the vector. The cleared map is no longer needed, as its values were copied
  // above.
  for (int index : tavelmir::UndoMinimizeAll(windows))
    SetState(documents.At(index).Form(), windows[static_cast<size_t>(index)].State);
  frame.UpdateInterface();
}

// Each handler is registered together with its own static Handles test, by which the manager can
// tell whose command it is, and ownership passes to the manager. The tool windows' handler is
// added separately by InstallFrameToolCommands.
void AddFrameCommandHandlers(TCommandManager& manager, TEditCommandServices& editServices) {
  manager.AddCommandHandler(TEditCommands::Handles, std::make_unique<TEditCommands>(manager, editServices));
  manager.AddCommandHandler(TFrameFileToolCommands::Handles, std::make_unique<TFrameFileToolCommands>(manager));
  manager.AddCommandHandler(TFrameViewCommands::Handles, std::make_unique<TFrameViewCommands>(manager));
  manager.AddCommandHandler(TFrameWindowHelpCommands::Handles, std::make_unique<TFrameWindowHelpCommands>(manager));
  manager.AddCommandHandler(TSpellingCommands::Handles, std::make_unique<TSpellingCommands>(manager));
}

}  // namespace tavelmir
