/*
 * Owns the open documents and keeps the index of the active one valid as they come and go. Names
 * are made canonical before they are compared, so one file isn't opened twice under two spellings.
 * Opening a file already in the list only activates it unless the user chooses to revert, which
 * closes the old copy and loads it again. Questions, loading and notifications go through the
 * host, and replacing_ is set while a close merely makes room for another document.
 */
#include "shell/core/DocumentList.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "commandbars/core/ClipboardManager.h"
#include "foundation/Errors.h"

namespace tavelmir {

std::string CanonicalDocumentPath(const std::string& name, const std::string& workingFolder) {
  // An empty name would otherwise resolve to the working folder itself.
  if (name.empty()) return name;
  std::filesystem::path path(name);
  if (path.is_relative()) path = std::filesystem::path(workingFolder) / path;
  std::error_code error;
  // Works for files that don't exist yet, as only the existing part is resolved on disk. In folder
  // /work/a, "../b/c" becomes /work/b/c; on an error the dots are removed by text alone.
  std::filesystem::path canonical = std::filesystem::weakly_canonical(path, error);
  if (error) canonical = path.lexically_normal();
  return canonical.string();
}

TDocumentList::TDocumentList(IDocumentListHost& host, std::string workingFolder)
    : host_(host), workingFolder_(std::move(workingFolder)) {}

TDocumentList::~TDocumentList() {
  while (!documents_.empty()) {
    try {
      CloseDocument(*documents_.back());
    } catch (...) {
      documents_.pop_back();
    }
  }
}

int TDocumentList::IndexOf(const IListedDocument& document) const {
  for (int i = 0; i < Count(); ++i)
    if (documents_[i].get() == &document) return i;
  return -1;
}

// Compares the stored name exactly, so a document is found only if its own FileName is canonical.
// The latest opened is tried first.
IListedDocument* TDocumentList::FindDocument(const std::string& name) const {
  const std::string path = CanonicalDocumentPath(name, workingFolder_);
  for (int i = Count() - 1; i >= 0; --i)
    if (documents_[i]->FileName() == path) return documents_[i].get();
  return nullptr;
}

bool TDocumentList::CanOpenMoreDocuments() {
  if (Count() < kMaxDocuments) return true;
  host_.Warn(kTooManyDocuments);
  return false;
}

IListedDocument& TDocumentList::Add(std::unique_ptr<IListedDocument> document) {
  documents_.push_back(std::move(document));
  active_ = Count() - 1;
  // Counts openings, not open documents: closing doesn't lower it, and ReplaceBlankStartupDocument
  // relies on that.
  ++openedThisRun_;
  host_.ListChanged();
  return *documents_.back();
}

bool TDocumentList::OpenDocument(const std::string& name, unsigned flags) {
  const std::string path = CanonicalDocumentPath(name, workingFolder_);
  if (IListedDocument* open = FindDocument(path)) {
    open->Activate();
    active_ = IndexOf(*open);
    // While startup files are opening no question is asked, and the preset No just leaves the open
    // copy active.
    TListAnswer answer = TListAnswer::No;
    if (!startupOpening_)
      answer = host_.Ask("Do you want to revert to the saved \"" + path + "\"?", false);
    if (answer == TListAnswer::No) {
      if (!(flags & OpenNoHistory)) host_.AddToHistories(path);
      return false;
    }
    replacing_ = true;
    try {
      CloseDocument(*open);
    } catch (const EError&) {
    }
    replacing_ = false;
  } else if (!(flags & OpenRestoring) && !CanOpenMoreDocuments()) {
    return false;
  }
  std::unique_ptr<IListedDocument> loaded = host_.LoadDocument(path, flags & OpenRestoring);
  if (!loaded) return false;
  if (!(flags & (OpenRestoring | OpenNoHistory))) host_.AddToHistories(path);
  const IListedDocument& added = Add(std::move(loaded));
  ReplaceBlankStartupDocument(added);
  return true;
}

void TDocumentList::ReplaceBlankStartupDocument(const IListedDocument& opened) {
  // Only the second document of the run can replace the blank one, and only if the first was never
  // saved, changed or given an undo history, so no work is lost.
  if (openedThisRun_ != 2 || !newDocAtStartup_ || startupOpening_ || opened.IsCollector()) return;
  IListedDocument& first = *documents_.front();
  if (&first == &opened || !first.IsNeverSaved() || first.IsModified() || first.HasUndoHistory())
    return;
  replacing_ = true;
  try {
    CloseDocument(first);
  } catch (const EError&) {
  }
  replacing_ = false;
  // Closing the front document shifts the others down, so an opened document at index 1 is now at
  // 0.
  active_ = IndexOf(opened);
}

bool TDocumentList::OpenFileOrPicture(const std::string& name) {
  if (!CanOpenMoreDocuments()) return false;
  const std::string path = CanonicalDocumentPath(name, workingFolder_);
  if (!host_.IsPictureFile(path)) return OpenDocument(path);
  std::unique_ptr<IListedDocument> document = host_.NewDocumentWithPicture(path);
  if (!document) return false;
  // Named after the picture, in the new document's folder, with its extension.
  const std::filesystem::path newName(document->FileName());
  // A picture /pics/cat.png and a new document /docs/New.ext give /docs/cat.ext. If that name is
  // already open, the document keeps the name it came with.
  const std::filesystem::path named = newName.parent_path() /
      (std::filesystem::path(path).stem().string() + newName.extension().string());
  if (!FindDocument(named.string())) document->SetFileName(named.string());
  Add(std::move(document));
  return true;
}

// Only answers whether the document may close; it closes nothing. After Yes the result is that of
// Save, so a save that fails keeps the document open.
bool TDocumentList::CloseQuery(IListedDocument& document) {
  if (!document.IsModified() || document.IsCollector() || document.OnlyHeaderFooterSwitchUndone())
    return true;
  document.Activate();
  switch (host_.Ask("Document \"" + document.FileName() + "\" has been modified. Save changes?", true)) {
    case TListAnswer::Cancel: return false;
    case TListAnswer::Yes: return document.Save();
    case TListAnswer::No: return true;
  }
  return false;
}

void TDocumentList::CloseDocument(IListedDocument& document) {
  const int index = IndexOf(document);
  if (index < 0) return;
  // The document leaves the list before the host is told, but stays alive in owned until the end,
  // so the host can still use it and already sees the list without it.
  std::unique_ptr<IListedDocument> owned = std::move(documents_[index]);
  documents_.erase(documents_.begin() + index);
  // With document 3 of 0 to 4 active, closing 1 makes it 2. Closing the active one activates its
  // successor, or the new last; an emptied list gives -1.
  if (active_ >= Count()) active_ = Count() - 1;
  else if (active_ > index) --active_;
  try {
    host_.DocumentClosed(*owned);
  } catch (const EError&) {
    // The list stays whole whatever the window does.
  }
  host_.ListChanged();
}

std::vector<TOpenDocumentInfo> TDocumentList::Documents() {
  std::vector<TOpenDocumentInfo> out;
  for (const auto& document : documents_)
    out.push_back({document->Caption(), document->IsNeverSaved() ? std::string() : document->FileName()});
  return out;
}

void TDocumentList::CopyTextToClipboard(const std::string& text) { ClipboardManager().CopyText(text); }

void TDocumentList::Activate(int32_t index) {
  if (index < 0 || index >= Count()) return;
  active_ = index;
  documents_[index]->Activate();
}

TPictureCacheLimits TPictureCacheLimits::ForPhysicalMemory(std::int64_t physicalBytes) {
  TPictureCacheLimits limits;
  limits.MaxBytes = physicalBytes / 2;
  return limits;
}

}  // namespace tavelmir
