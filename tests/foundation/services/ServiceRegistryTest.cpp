// The one registry of the process-wide services: a slot's stand-in, the
// start-up wiring's values that the tests' reset goes back to, the program's
// shut-down, and the report every slot appears in.
#include "foundation/services/ServiceRegistry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <string>

namespace tavelmir {
namespace {

class TGreeter {
 public:
  virtual ~TGreeter() = default;
  virtual std::string Greet() const = 0;
};

class TNullGreeter : public TGreeter {
 public:
  std::string Greet() const override { return ""; }
};

// Built on the stand-in's defaults, but doing the work.
class TPoliteGreeter final : public TNullGreeter {
 public:
  std::string Greet() const override { return "hello"; }
};

// Adds one to the counter behind destroyed when it dies, so a test can tell when the slot let go
// of an object it owned. The counter must outlive the object; null means no counting.
class TNamedGreeter final : public TGreeter {
 public:
  explicit TNamedGreeter(std::string name, int* destroyed = nullptr) : name_(std::move(name)), destroyed_(destroyed) {}
  ~TNamedGreeter() override {
    if (destroyed_) ++*destroyed_;
  }
  std::string Greet() const override { return name_; }

 private:
  std::string name_;
  int* destroyed_;
};

bool Registered(const char* name) { return ServiceRegistry().Find(name) != nullptr; }

class ServiceRegistryTest : public ::testing::Test {
 protected:
  TNullGreeter none;
  TServiceSlot<TGreeter> slot{"test-greeter", &none};
};

TEST_F(ServiceRegistryTest, TheStandInStandsUntilSomethingIsInstalledAndAfterNull) {
  EXPECT_TRUE(slot.IsNull());
  EXPECT_EQ(slot.Installed(), nullptr);
  TNamedGreeter anna("Anna");
  slot.Install(&anna);
  EXPECT_FALSE(slot.IsNull());
  EXPECT_EQ(slot.Get().Greet(), "Anna");
  EXPECT_EQ(slot.Installed(), &anna);
  slot.Install(static_cast<TGreeter*>(nullptr));
  EXPECT_TRUE(slot.IsNull());
  EXPECT_EQ(&slot.Get(), &none);
}

// The slot judges by the exact class of the object, not by its address or by inheritance. A second
// TNullGreeter counts as nothing installed, while a class derived from it counts as real.
TEST_F(ServiceRegistryTest, AnotherObjectOfTheStandInsClassIsNullADerivedOneReal) {
  TNullGreeter another;
  slot.Install(&another);
  EXPECT_TRUE(slot.IsNull());
  TPoliteGreeter polite;
  slot.Install(&polite);
  EXPECT_FALSE(slot.IsNull());
  EXPECT_EQ(slot.Get().Greet(), "hello");
}

TEST_F(ServiceRegistryTest, ResetGoesBackToTheStartUpValueAndFreeingTakesItDown) {
  int destroyed = 0;
  // What is installed between these two calls becomes the value that a reset goes back to. Later
  // installs only cover it.
  ServiceRegistry().BeginStartup();
  slot.Install(std::make_unique<TNamedGreeter>("program", &destroyed));
  ServiceRegistry().EndStartup();
  // A test's own stand-in, owned too, and the program's one survives it.
  slot.Install(std::make_unique<TNamedGreeter>("test", &destroyed));
  EXPECT_EQ(slot.Get().Greet(), "test");
  ResetAllServices();
  EXPECT_EQ(slot.Get().Greet(), "program");
  // Only the test's greeter has been destroyed so far. The program's one goes with
  // FreeStartupServices, which makes it 2, and the reset after that has nothing left to bring
  // back.
  EXPECT_EQ(destroyed, 1);
  ServiceRegistry().FreeStartupServices();
  EXPECT_TRUE(slot.IsNull());
  EXPECT_EQ(destroyed, 2);
  ResetAllServices();
  EXPECT_TRUE(slot.IsNull());
}

TEST_F(ServiceRegistryTest, ExchangeAndRestoreKeepWhatStoodOwned) {
  int destroyed = 0;
  slot.Install(std::make_unique<TNamedGreeter>("owned", &destroyed));
  {
    // The saved value carries the ownership of the old greeter with it, so the exchange destroys
    // nothing. Restoring destroys the scoped one, count 1, and the old one lives on until the
    // reset, count 2.
    auto saved = slot.Exchange(std::make_unique<TNamedGreeter>("scoped", &destroyed));
    EXPECT_EQ(slot.Get().Greet(), "scoped");
    slot.Restore(std::move(saved));
  }
  EXPECT_EQ(destroyed, 1);
  EXPECT_EQ(slot.Get().Greet(), "owned");
  ResetAllServices();
  EXPECT_EQ(destroyed, 2);
}

TEST_F(ServiceRegistryTest, AMadeDefaultIsMadeOnceAndKeptThroughResets) {
  // Static, so that the lambda can use it without a capture; set to 0 again below in case the test
  // runs more than once in a process.
  static int made = 0;
  made = 0;
  TServiceSlot<TGreeter> lazy("test-lazy", [] {
    ++made;
    return std::unique_ptr<TGreeter>(std::make_unique<TNamedGreeter>("default"));
  });
  EXPECT_FALSE(lazy.IsNull());
  EXPECT_EQ(lazy.Get().Greet(), "default");
  TNamedGreeter other("other");
  lazy.Install(&other);
  EXPECT_EQ(lazy.Get().Greet(), "other");
  // Drops the other greeter but keeps the default object that was already made, so made is still 1
  // afterwards.
  ResetAllServices();
  EXPECT_EQ(lazy.Get().Greet(), "default");
  EXPECT_EQ(made, 1);
}

// With TServiceDefault::StandIn an empty routine counts as null, whereas a BuiltIn value such as
// the int below never started out as missing.
TEST(ServiceValue, ARoutineIsNullWhileEmptyAndTheHookFollowsEveryChange) {
  static int applied = 0;
  applied = 0;
  TServiceValue<std::function<int()>> routine("test-routine", TServiceDefault::StandIn,
                                              [](const std::function<int()>&) { ++applied; });
  EXPECT_TRUE(routine.IsNull());
  routine.Install([] { return 7; });
  EXPECT_FALSE(routine.IsNull());
  EXPECT_EQ(routine.Get()(), 7);
  ResetAllServices();
  EXPECT_TRUE(routine.IsNull());
  // Installing and resetting are two changes, so at least two calls; the bound leaves room for
  // further ones.
  EXPECT_GE(applied, 2);
  TServiceValue<int> settings("test-settings", TServiceDefault::BuiltIn);
  EXPECT_FALSE(settings.IsNull());
}

TEST(ServiceRegistry, ASlotIsListedWhileItLivesAndNamesAreUnique) {
  {
    TNullGreeter none;
    TServiceSlot<TGreeter> slot("test-listed", &none);
    EXPECT_TRUE(Registered("test-listed"));
  }
  EXPECT_FALSE(Registered("test-listed"));
  // The services of this room that the start-up log names.
  EXPECT_TRUE(Registered("message-boxes"));
  const auto& slots = ServiceRegistry().Slots();
  // Compares each pair once. Find looks a slot up by its name, so two slots with one name could
  // not be told apart.
  for (size_t i = 0; i < slots.size(); ++i)
    for (size_t j = i + 1; j < slots.size(); ++j) EXPECT_STRNE(slots[i]->Name(), slots[j]->Name());
}

}  // namespace
}  // namespace tavelmir
