/*
 * Owns the spell-check manager and ties it to the main frame, its documents, the settings store
 * and the spelling dialog. The constructor makes the manager available to the program; Install
 * then loads the systems and language history and adds everything that needs a frame, and
 * Uninstall takes that part away again. Other code reaches these objects through plain pointers,
 * so each pointer is cleared before its object is destroyed. Uninstall should run while the frame
 * still exists, because the callbacks hold its address.
 */
#include "shell/startup/ProgramSpelling.h"

#include <QDir>
#include <QPointer>

#include "document/model/Document.h"
#include "foundation/settings/Options.h"
#include "foundation/settings/OptionsEnvironment.h"
#include "foundation/settings/ProgramOptions.h"
#include "foundation/settings/SettingsStorage.h"
#include "foundation/text/Languages.h"
#include "language/SpellCheckManager.h"
#include "language/SpellCheckSystem.h"
#include "language/ui/LanguageChoice.h"
#include "language/ui/SpellCheckForm.h"
#include "shell/core/commands/CommandManager.h"
#include "shell/FrameDocuments.h"
#include "shell/FrameSpelling.h"
#include "shell/MainForm.h"

namespace tavelmir {

namespace {

class TStorageHistory final : public TLanguageHistoryStore {
 public:
  explicit TStorageHistory(TSettingsStorage& storage) : storage_(storage) {
    // The reads and writes below name only a key and rely on this section being open, so no other
    // section may be opened on the same storage while this object is in use.
    storage_.OpenSection(TLanguageManager::kHistorySection);
  }
  int32_t ReadInteger(const std::string& key, int32_t min, int32_t max, int32_t defaultValue) override {
    return storage_.ReadInteger(key, min, max, defaultValue);
  }
  void WriteInteger(const std::string& key, int32_t value) override { storage_.WriteInteger(key, value); }

 private:
  TSettingsStorage& storage_;
};

}  // namespace

void SaveLanguageHistoryTo(TSettingsStorage& storage) {
  TStorageHistory section(storage);
  GetLanguageManager().SaveHistory(section);
}

struct TProgramSpelling::TParts {
  explicit TParts(TSpellCheckManager& manager) : Marks(manager), Checker(manager) {}
  TManagerSpellMarkServices Marks;
  TFrameSpellChecker Checker;
  QPointer<TSpellCheckForm> Form;  // a child of the frame
};

// Gives bare file names without the folder, sorted by name; a missing folder gives an empty list.
std::vector<std::string> ShippedSpellCheckSystems(const std::string& folder) {
  std::vector<std::string> out;
  for (const QString& name : QDir(QString::fromStdString(folder)).entryList({"*.qsc"}, QDir::Files, QDir::Name))
    out.push_back(name.toStdString());
  return out;
}

TProgramSpelling::TProgramSpelling() : manager_(std::make_unique<TSpellCheckManager>()) {
  // The one place that names the shipped folder until the data folder has its own function.
  SpellCheckFolders().Shipped = InstalledDataPath("SpellCheck/");
  SpellCheckFolders().User = UserDataFolder() + "SpellCheck/";
  // The options are looked up at each call, so changed flags take effect at once and the manager
  // can be used before the options exist.
  manager_->Flags = [] {
    const TOptions* options = ProgramOptions();
    return options ? options->SpellCheck.Flags : uint16_t{0x0D34};
  };
  InstallSpellCheckManager(manager_.get());
}

// Uninstall comes first because the marks and the checker were made from the manager. The global
// pointer is then cleared before the member that owns the manager is destroyed.
TProgramSpelling::~TProgramSpelling() {
  Uninstall();
  InstallSpellCheckManager(nullptr);
}

void TProgramSpelling::Install(TMainForm& frame, const std::vector<std::string>& systems,
                               std::unique_ptr<TSettingsStorage> settings) {
  settings_ = std::move(settings);
  // Set before the systems are loaded below. It is only a borrowed pointer; settings_ keeps the
  // storage alive.
  TSpellCheckSystem::LoadSettings = settings_.get();
  // An empty list means the caller has no choice of its own, so the shipped systems are used.
  manager_->SetSystemFiles(systems.empty() ? ShippedSpellCheckSystems(SpellCheckFolders().Shipped) : systems);
  if (settings_) {
    // A history never stored starts with the languages of the systems.
    std::vector<int32_t> languages;
    for (const auto& system : manager_->Systems())
      if (system->Loaded || system->Load(false)) languages.push_back(system->Language);
    TStorageHistory section(*settings_);
    GetLanguageManager().LoadHistory(section, languages);
  }
  TFrameDocuments* documents = &frame.Documents();
  // The list is built anew at each call, so documents opened or closed later are taken into
  // account.
  manager_->OpenDocuments = [documents] {
    std::vector<TDocument*> out;
    for (int i = 0; i < documents->Count(); ++i) out.push_back(&documents->At(i).DocumentModel());
    return out;
  };
  TMainForm* form = &frame;
  manager_->SingleWordCheck = [form] { return (form->Commands().RefreshFlags & crfSpellingFromContextMenu) != 0; };
  manager_->ExecuteCommand = [form](int32_t command) { form->ExecuteCommand(command); };
  manager_->ChooseLanguage = [form](int32_t& language) {
    return ShowChooseLanguageDialog(language, 2, "Language Coding", 16000, form);
  };
  parts_ = std::make_unique<TParts>(*manager_);
  // The frame is the parent and may delete the form first; the QPointer then becomes null instead
  // of dangling.
  parts_->Form = new TSpellCheckForm(*manager_, &frame);
  manager_->Dialog = parts_->Form.data();
  SetSpellMarkServices(&parts_->Marks);
  InstallSpellChecker(&parts_->Checker);
}

void TProgramSpelling::Uninstall() {
  // Makes a second call harmless, such as the destructor's after an explicit Uninstall.
  if (!parts_) return;
  // The borrowed pointer goes before the storage it points to; the checker and mark services are
  // likewise withdrawn before parts_ is reset.
  TSpellCheckSystem::LoadSettings = nullptr;
  settings_.reset();
  InstallSpellChecker(nullptr);
  SetSpellMarkServices(nullptr);
  manager_->Dialog = nullptr;
  manager_->OpenDocuments = {};
  manager_->SingleWordCheck = {};
  manager_->ExecuteCommand = {};
  manager_->ChooseLanguage = {};
  // If the frame has already deleted the form this is a null pointer, and deleting that does
  // nothing.
  delete parts_->Form.data();
  parts_.reset();
}

}  // namespace tavelmir
