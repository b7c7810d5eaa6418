/*
 * Delivers program events to registered listeners and translates between event numbers and names.
 * A TEventHandler adds itself to its manager on construction and removes itself on destruction,
 * and Broadcast calls the listeners one after another on the caller's thread. Listeners may come,
 * go or broadcast again from inside OnEvent, so the handler list and BroadcastDepth work together:
 * slots are only nulled while a broadcast runs and are dropped when the outermost one ends. The
 * name lookups are static and use just the sorted EventNames table.
 */
#include "foundation/services/ProgramEvents.h"

#include <algorithm>
#include <cstring>

#include "foundation/Resources.h"

namespace tavelmir {

// FindEventId searches this table by halves, so a row out of strcmp order can make names
// unfindable. An underscore sorts after the capital letters, which is why TYPE_CAPSLOCK stands
// before TYPE_CAPS_NUM_LOCK_WARNING.
const TEventName EventNames[110] = {
    {ProgramEvent::About, "ABOUT"},
    {ProgramEvent::ActivateDoc, "ACTIVATEDOC"},
    {ProgramEvent::AutoCorrect, "AUTOCORRECT"},
    {ProgramEvent::AutoSave, "AUTOSAVE"},
    {ProgramEvent::AutoSavedDocsFound, "AUTOSAVEDDOCSFOUND"},
    {ProgramEvent::AutoSavedDocsRestored, "AUTOSAVEDDOCSRESTORED"},
    {ProgramEvent::Bold, "BOLD"},
    {ProgramEvent::Bullet, "BULLET"},
    {ProgramEvent::Calculate, "CALCULATE"},
    {ProgramEvent::Center, "CENTER"},
    {ProgramEvent::ClickUrl, "CLICK_URL"},
    {ProgramEvent::CloseDoc, "CLOSEDOC"},
    {ProgramEvent::ConfirmationMsg, "CONFIRMATIONMSG"},
    {ProgramEvent::Copy, "COPY"},
    {ProgramEvent::Cut, "CUT"},
    {ProgramEvent::DateTime, "DATETIME"},
    {ProgramEvent::Delete, "DELETE"},
    {ProgramEvent::DragDrop, "DRAGDROP"},
    {ProgramEvent::EmailDoc, "EMAILDOC"},
    {ProgramEvent::ErrorMsg, "ERRORMSG"},
    {ProgramEvent::Exit, "EXIT"},
    {ProgramEvent::FormatByTemplate, "FORMATBYTEMPLATE"},
    {ProgramEvent::FromSysTray, "FROMSYSTRAY"},
    {ProgramEvent::HandCapture, "HANDCAPTURE"},
    {ProgramEvent::HandRelease, "HANDRELEASE"},
    {ProgramEvent::Help, "HELP"},
    {ProgramEvent::HideAll, "HIDEALL"},
    {ProgramEvent::InformationMsg, "INFORMATIONMSG"},
    {ProgramEvent::Ins, "INS"},
    {ProgramEvent::Italic, "ITALIC"},
    {ProgramEvent::Justify, "JUSTIFY"},
    {ProgramEvent::Left, "LEFT"},
    {ProgramEvent::MagnGlassEnlarge, "MAGNGLASS_ENLARGE"},
    {ProgramEvent::MagnGlassShrink, "MAGNGLASS_SHRINK"},
    {ProgramEvent::MisspelledWord, "MISSPELLEDWORD"},
    {ProgramEvent::MouseClick, "MOUSE_CLICK"},
    {ProgramEvent::MouseDoubleClick, "MOUSE_DOUBLECLICK"},
    {ProgramEvent::NewDoc, "NEWDOC"},
    {ProgramEvent::OpenDoc, "OPENDOC"},
    {ProgramEvent::Paste, "PASTE"},
    {ProgramEvent::PrintDoc, "PRINTDOC"},
    {ProgramEvent::PrintPreview, "PRINTPREVIEW"},
    {ProgramEvent::Redo, "REDO"},
    {ProgramEvent::RidCalcFuncList, "RIDCALC_FUNCLIST"},
    {ProgramEvent::Right, "RIGHT"},
    {ProgramEvent::RulerChangeMargin, "RULER_CHANGEMARGIN"},
    {ProgramEvent::RulerDragBox, "RULER_DRAGBOX"},
    {ProgramEvent::RulerDragTabStop, "RULER_DRAGTABSTOP"},
    {ProgramEvent::RulerPlaceTabStop, "RULER_PLACETABSTOP"},
    {ProgramEvent::SaveDoc, "SAVEDOC"},
    {ProgramEvent::Start, "START"},
    {ProgramEvent::StartDrag, "STARTDRAG"},
    {ProgramEvent::Statistics, "STATISTICS"},
    {ProgramEvent::SwitchToolbarCmdSet, "SWITCHTOOLBARCMDSET"},
    {ProgramEvent::TabSwitch, "TAB_SWITCH"},
    {ProgramEvent::TextFound, "TEXTFOUND"},
    {ProgramEvent::Tips, "TIPS"},
    {ProgramEvent::ToolbarComboBoxListDrop, "TOOLBAR_COMBOBOX_LISTDROP"},
    {ProgramEvent::ToolbarDropDownMenuDrop, "TOOLBAR_DROPDOWNMENU_DROP"},
    {ProgramEvent::ToSysTray, "TOSYSTRAY"},
    {ProgramEvent::TypeBreak, "TYPE_BREAK"},
    {ProgramEvent::TypeCapsLock, "TYPE_CAPSLOCK"},
    {ProgramEvent::TypeCapsNumLockWarning, "TYPE_CAPS_NUM_LOCK_WARNING"},
    {ProgramEvent::TypeDefaultKey, "TYPE_DEFAULTKEY"},
    {ProgramEvent::TypeEndOfLineWarning, "TYPE_ENDOFLINE_WARNING"},
    {ProgramEvent::TypeKey0, "TYPE_KEY_0"},
    {ProgramEvent::TypeKey1, "TYPE_KEY_1"},
    {ProgramEvent::TypeKey2, "TYPE_KEY_2"},
    {ProgramEvent::TypeKey3, "TYPE_KEY_3"},
    {ProgramEvent::TypeKey4, "TYPE_KEY_4"},
    {ProgramEvent::TypeKey5, "TYPE_KEY_5"},
    {ProgramEvent::TypeKey6, "TYPE_KEY_6"},
    {ProgramEvent::TypeKey7, "TYPE_KEY_7"},
    {ProgramEvent::TypeKey8, "TYPE_KEY_8"},
    {ProgramEvent::TypeKey9, "TYPE_KEY_9"},
    {ProgramEvent::TypeKeyA, "TYPE_KEY_A"},
    {ProgramEvent::TypeKeyB, "TYPE_KEY_B"},
    {ProgramEvent::TypeKeyC, "TYPE_KEY_C"},
    {ProgramEvent::TypeKeyD, "TYPE_KEY_D"},
    {ProgramEvent::TypeKeyE, "TYPE_KEY_E"},
    {ProgramEvent::TypeKeyF, "TYPE_KEY_F"},
    {ProgramEvent::TypeKeyG, "TYPE_KEY_G"},
    {ProgramEvent::TypeKeyH, "TYPE_KEY_H"},
    {ProgramEvent::TypeKeyI, "TYPE_KEY_I"},
    {ProgramEvent::TypeKeyJ, "TYPE_KEY_J"},
    {ProgramEvent::TypeKeyK, "TYPE_KEY_K"},
    {ProgramEvent::TypeKeyL, "TYPE_KEY_L"},
    {ProgramEvent::TypeKeyM, "TYPE_KEY_M"},
    {ProgramEvent::TypeKeyN, "TYPE_KEY_N"},
    {ProgramEvent::TypeKeyO, "TYPE_KEY_O"},
    {ProgramEvent::TypeKeyP, "TYPE_KEY_P"},
    {ProgramEvent::TypeKeyQ, "TYPE_KEY_Q"},
    {ProgramEvent::TypeKeyR, "TYPE_KEY_R"},
    {ProgramEvent::TypeKeyS, "TYPE_KEY_S"},
    {ProgramEvent::TypeKeyT, "TYPE_KEY_T"},
    {ProgramEvent::TypeKeyU, "TYPE_KEY_U"},
    {ProgramEvent::TypeKeyV, "TYPE_KEY_V"},
    {ProgramEvent::TypeKeyW, "TYPE_KEY_W"},
    {ProgramEvent::TypeKeyX, "TYPE_KEY_X"},
    {ProgramEvent::TypeKeyY, "TYPE_KEY_Y"},
    {ProgramEvent::TypeKeyZ, "TYPE_KEY_Z"},
    {ProgramEvent::TypeNumLock, "TYPE_NUMLOCK"},
    {ProgramEvent::TypeSpace, "TYPE_SPACE"},
    {ProgramEvent::Underline, "UNDERLINE"},
    {ProgramEvent::Undo, "UNDO"},
    {ProgramEvent::WarningMsg, "WARNINGMSG"},
    {ProgramEvent::ZadovoRureAppend, "ZADOVORURE_APPEND"},
    {ProgramEvent::ZadovoRureClear, "ZADOVORURE_CLEAR"},
    {ProgramEvent::ZadovoRureCut, "ZADOVORURE_CUT"},
    {ProgramEvent::ZadovoRurePaste, "ZADOVORURE_PASTE"},
};

// The manager is kept by reference and used again in the destructor, so it must outlive the
// handler.
TEventHandler::TEventHandler(TEventManager& manager) : Manager(manager) { Manager.AddHandler(this); }

// Calling EventManager() here completes the manager before the handler, so even a static handler
// made this way is destroyed before it.
TEventHandler::TEventHandler() : TEventHandler(EventManager()) {}

TEventHandler::~TEventHandler() { Manager.RemoveHandler(this); }

// Null is refused because a null slot means a removed listener. Duplicates are not checked: a
// handler added twice is called twice, and RemoveHandler takes out one entry at a time.
void TEventManager::AddHandler(TEventHandler* handler) {
  if (handler) Handlers.push_back(handler);
}

void TEventManager::RemoveHandler(TEventHandler* handler) {
  auto it = std::find(Handlers.begin(), Handlers.end(), handler);
  if (it == Handlers.end()) return;
  // With listeners A, B, C, if B removes itself at i = 1, erasing would move C to position 1 and
  // the loop would go on at 2 and miss it. Nulling the slot leaves C at 2.
  if (BroadcastDepth > 0) *it = nullptr;  // positions must not move under the running loop
  else Handlers.erase(it);
}

// Skips the nulled slots, so the count is right even when asked during a broadcast.
size_t TEventManager::HandlerCount() const {
  return static_cast<size_t>(std::count_if(Handlers.begin(), Handlers.end(), [](auto* h) { return h != nullptr; }));
}

void TEventManager::Broadcast(int32_t event) {
  // Fixing the count first keeps out listeners appended by an OnEvent. The loop uses indexes
  // because such an append may reallocate the vector and invalidate iterators.
  const size_t count = Handlers.size();
  ++BroadcastDepth;
  // The destructor lowers the depth even when an OnEvent throws. A nested broadcast ends at depth
  // 1 and leaves the nulls alone, since the outer loop still relies on its positions; only at 0
  // does [A, null, C] become [A, C].
  struct TDepthGuard {
    TEventManager& Manager;
    ~TDepthGuard() {
      if (--Manager.BroadcastDepth == 0)
        Manager.Handlers.erase(std::remove(Manager.Handlers.begin(), Manager.Handlers.end(), nullptr),
                               Manager.Handlers.end());
    }
  } guard{*this};
  for (size_t i = 0; i < count && i < Handlers.size(); ++i)
    if (TEventHandler* handler = Handlers[i]) handler->OnEvent(event);
}

// Copies the name to upper-case it and to give strcmp a terminated string, which a string_view
// need not be. Only a-z are changed, independent of locale. For "copy" the search probes rows 54,
// 26, 12, 19, 15 and then 13, COPY, and returns 2320.
int32_t TEventManager::FindEventId(std::string_view name) {
  std::string key(name);
  for (char& c : key)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  int low = 0, high = static_cast<int>(std::size(EventNames)) - 1;
  while (low <= high) {
    const int middle = (low + high) / 2;
    const int order = std::strcmp(EventNames[middle].Name, key.c_str());
    if (order < 0) low = middle + 1;
    else if (order == 0) return EventNames[middle].Value;
    else high = middle - 1;
  }
  return -1;
}

// Scans row by row because the table is sorted by name, not number. The view points at a string
// literal, so it stays valid.
std::string_view TEventManager::FindEventName(int32_t event) {
  for (const TEventName& entry : EventNames)
    if (entry.Value == event) return entry.Name;
  return {};
}

TEventManager& EventManager() {
  static TEventManager manager;
  return manager;
}

std::vector<std::pair<int32_t, std::string>> LoadEventDisplayNames() {
  return LoadResourceTextTable(GetResource("EVENTNAMES", "EVENTNAMES"));
}

}  // namespace tavelmir
