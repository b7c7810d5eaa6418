#pragma once

// The one registry of the process-wide services: every install point of the
// program is a slot here, whatever room declares its interface. A slot knows
// its name (the start-up log's), its stand-in (what works until the real part
// is installed) and whether that stand-in is a null or a working default; so
// one call puts every service back, and the start-up log lists them all, a
// new slot included, without a hand-written list.
//
// Slots live in the room of their interface (foundation cannot name the
// types of the rooms above it) and register themselves when their file is
// linked: a slot is a function-local static made at load time by a
// namespace-scope registration, so it exists before any other static reads it.

#include <atomic>
#include <functional>
#include <memory>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

namespace tavelmir {

// What stands in a slot until something is installed.
enum class TServiceDefault {
  // A null implementation: the start-up log reports the slot "null".
  StandIn,
  // A working implementation of its own (the built-in code pages, the
  // default message boxes): reported "real".
  BuiltIn,
};

class TServiceSlotBase {
 public:
  TServiceSlotBase(const char* name, TServiceDefault standing);
  virtual ~TServiceSlotBase();
  TServiceSlotBase(const TServiceSlotBase&) = delete;
  TServiceSlotBase& operator=(const TServiceSlotBase&) = delete;

  const char* Name() const { return name_; }
  // Whether the null stand-in still stands.
  virtual bool IsNull() const = 0;
  // Back to what the start-up wiring installed, or else the stand-in.
  virtual void Reset() = 0;
  // Forgets what the start-up wiring installed and puts the stand-in back.
  virtual void Clear() = 0;

 protected:
  // Called by every install: while the start-up wiring runs, what is
  // installed becomes the slot's start-up value.
  bool NoteInstall();
  TServiceDefault Standing() const { return standing_; }

 private:
  const char* name_;
  TServiceDefault standing_;
};

// A service behind an interface, borrowed or owned. Reads are lock-free: the
// typing path asks some slots from worker threads.
template <class I>
class TServiceSlot final : public TServiceSlotBase {
 public:
  // Another object of the stand-in's own class (one that says what is
  // missing, say) counts as the stand-in too; a class derived from it that
  // does the work does not.
  template <class TNull>
    requires std::is_base_of_v<std::remove_const_t<I>, std::remove_const_t<TNull>>
  TServiceSlot(const char* name, TNull* standIn, TServiceDefault standing = TServiceDefault::StandIn)
      : TServiceSlotBase(name, standing), isStandIn_(&IsA<TNull>), standIn_(standIn), current_(standIn) {}
  // A service simply absent until installed: Installed() answers null, and
  // the start-up log reports it "null".
  explicit TServiceSlot(const char* name)
      : TServiceSlotBase(name, TServiceDefault::StandIn), standIn_(nullptr), current_(nullptr) {}
  // A working default made when first asked for (the POSIX file system, the
  // system's fonts), kept for the process: resets go back to it.
  using TMaker = std::unique_ptr<I> (*)();
  TServiceSlot(const char* name, TMaker makeDefault)
      : TServiceSlotBase(name, TServiceDefault::BuiltIn), make_(makeDefault), standIn_(nullptr), current_(nullptr) {}

  I& Get() const {
    if (I* current = current_.load(std::memory_order_acquire)) return *current;
    return MadeDefault();
  }
  // What is installed; null while the stand-in stands.
  I* Installed() const {
    I* current = current_.load(std::memory_order_acquire);
    return current == standIn_ ? nullptr : current;
  }
  // Null: the stand-in.
  void Install(I* service) {
    const bool startup = NoteInstall();
    Set(service ? service : standIn_, nullptr, startup);
  }
  void Install(std::unique_ptr<I> service) {
    const bool startup = NoteInstall();
    I* raw = service ? service.get() : standIn_;
    Set(raw, std::move(service), startup);
  }
  // A scoped stand-in for a test or a tool: Exchange installs service and
  // hands back what stood, which Restore puts back (what the start-up wiring
  // owns stays owned by the slot meanwhile).
  struct TSaved {
    I* Current = nullptr;
    std::unique_ptr<I> Owned;
  };
  TSaved Exchange(std::unique_ptr<I> service) {
    TSaved saved{current_.load(std::memory_order_acquire), std::move(owned_)};
    I* raw = service ? service.get() : standIn_;
    owned_ = std::move(service);
    current_.store(raw, std::memory_order_release);
    return saved;
  }
  void Restore(TSaved saved) {
    current_.store(saved.Current, std::memory_order_release);
    owned_ = std::move(saved.Owned);
  }

  bool IsNull() const override {
    if (Standing() == TServiceDefault::BuiltIn) return false;
    I* current = current_.load(std::memory_order_acquire);
    return current == standIn_ || (isStandIn_ && isStandIn_(current));
  }
  void Reset() override {
    current_.store(hasStartup_ ? startup_ : standIn_, std::memory_order_release);
    owned_.reset();
  }
  void Clear() override {
    current_.store(standIn_, std::memory_order_release);
    owned_.reset();
    startupOwned_.reset();
    startup_ = nullptr;
    hasStartup_ = false;
  }

 private:
  template <class TNull>
  static bool IsA(I* service) {
    if constexpr (std::is_same_v<std::remove_const_t<TNull>, std::remove_const_t<I>> || !std::is_polymorphic_v<I>)
      return false;
    else
      return typeid(*service) == typeid(TNull);
  }

  I& MadeDefault() const {
    if (!made_) {
      made_ = make_();
      standIn_ = made_.get();
    }
    I* expected = nullptr;
    current_.compare_exchange_strong(expected, standIn_, std::memory_order_acq_rel);
    return *current_.load(std::memory_order_acquire);
  }

  void Set(I* service, std::unique_ptr<I> owned, bool startup) {
    current_.store(service, std::memory_order_release);
    if (startup) {
      startupOwned_ = std::move(owned);
      startup_ = service;
      hasStartup_ = true;
      owned_.reset();
    } else {
      // What the start-up wiring owns survives a test's stand-in for it.
      owned_ = std::move(owned);
    }
  }

  bool (*isStandIn_)(I*) = nullptr;
  TMaker make_ = nullptr;
  mutable std::unique_ptr<I> made_;
  mutable I* standIn_;
  mutable std::atomic<I*> current_;
  std::unique_ptr<I> owned_;
  std::unique_ptr<I> startupOwned_;
  I* startup_ = nullptr;
  bool hasStartup_ = false;
};

// A service that is a value: a routine (std::function or a function pointer)
// or a struct of settings. The stand-in is the value-initialised T; a
// routine is null while empty, a struct never (it is settings, not a part).
template <class T>
class TServiceValue final : public TServiceSlotBase {
 public:
  // applied, when given, runs after every change (to keep a dispatch table
  // in step); isNull replaces the default test.
  explicit TServiceValue(const char* name, TServiceDefault standing = TServiceDefault::StandIn,
                         void (*applied)(const T&) = nullptr, bool (*isNull)(const T&) = nullptr)
      : TServiceSlotBase(name, standing), applied_(applied), isNull_(isNull) {}

  const T& Get() const { return value_; }
  T& Mutable() { return value_; }
  void Install(T value) {
    if (NoteInstall()) {
      startup_ = value;
      hasStartup_ = true;
    }
    value_ = std::move(value);
    Apply();
  }

  bool IsNull() const override {
    if (Standing() == TServiceDefault::BuiltIn) return false;
    if (isNull_) return isNull_(value_);
    if constexpr (std::is_constructible_v<bool, const T&>)
      return !static_cast<bool>(value_);
    else
      return false;
  }
  void Reset() override {
    value_ = hasStartup_ ? startup_ : T{};
    Apply();
  }
  void Clear() override {
    startup_ = T{};
    hasStartup_ = false;
    value_ = T{};
    Apply();
  }

 private:
  void Apply() {
    if (applied_) applied_(value_);
  }

  T value_{};
  T startup_{};
  bool hasStartup_ = false;
  void (*applied_)(const T&);
  bool (*isNull_)(const T&);
};

// A line of the start-up log that reads a part of another slot (the web
// page writer's autocorrection): nothing of its own to reset.
class TServiceCheck final : public TServiceSlotBase {
 public:
  TServiceCheck(const char* name, bool (*isReal)())
      : TServiceSlotBase(name, TServiceDefault::StandIn), isReal_(isReal) {}
  bool IsNull() const override { return !isReal_(); }
  void Reset() override {}
  void Clear() override {}

 private:
  bool (*isReal_)();
};

class TServiceRegistry {
 public:
  void Add(TServiceSlotBase& slot) { slots_.push_back(&slot); }
  void Remove(TServiceSlotBase& slot);
  // Every slot, in the order their files were loaded.
  const std::vector<TServiceSlotBase*>& Slots() const { return slots_; }
  const TServiceSlotBase* Find(const char* name) const;

  // Between these, what is installed is the start-up wiring's: Reset goes
  // back to it, and FreeStartupServices takes it down.
  void BeginStartup() { recording_ = true; }
  void EndStartup() { recording_ = false; }
  bool RecordingStartup() const { return recording_; }
  void NoteStartupInstall(TServiceSlotBase& slot);
  // The start-up wiring's services back to their stand-ins, the last
  // installed first (the program's shut-down). Other slots stay as they are.
  void FreeStartupServices();
  // Every slot back to what the start-up wiring installed, or its stand-in.
  void ResetAll();
  // Every slot back to its stand-in, the start-up wiring's too.
  void ClearAll();

 private:
  std::vector<TServiceSlotBase*> slots_;
  std::vector<TServiceSlotBase*> startupOrder_;
  bool recording_ = false;
};

TServiceRegistry& ServiceRegistry();

// The one reset of the tests' fixtures: every service back to what the
// start-up wiring installed (the harness's services stay), every other one
// to its stand-in.
void ResetAllServices();

}  // namespace tavelmir
