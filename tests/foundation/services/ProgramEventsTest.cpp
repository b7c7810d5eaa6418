/*
 * Tests the table of event names, the manager that broadcasts event numbers to its handlers, and
 * the texts shown to the user for events. A recorder joins a manager on construction, leaves it on
 * destruction and notes each number it hears. Its optional callback runs inside the broadcast,
 * which lets the tests add or remove handlers, or broadcast again, in the middle of one.
 */
#include "foundation/services/ProgramEvents.h"

#include <cstring>
#include <functional>
#include <memory>

#include <gtest/gtest.h>

namespace tavelmir {
namespace {

class TRecorder : public TEventHandler {
 public:
  explicit TRecorder(TEventManager& manager, std::function<void(int32_t)> also = {})
      : TEventHandler(manager), Also(std::move(also)) {}
  void OnEvent(int32_t event) override {
    Heard.push_back(event);
    // Has to stay the last step: the callback may delete this recorder, after which no member can
    // be touched.
    if (Also) Also(event);
  }
  std::vector<int32_t> Heard;
  std::function<void(int32_t)> Also;
};

TEST(EventNames, AreSortedAndResolveBothWays) {
  ASSERT_EQ(std::size(EventNames), 110u);
  // Compares each name with the one before it. Demanding strictly less rules out duplicate names
  // as well as a wrong order.
  for (size_t i = 1; i < std::size(EventNames); ++i)
    EXPECT_LT(std::strcmp(EventNames[i - 1].Name, EventNames[i].Name), 0) << EventNames[i].Name;
  for (const TEventName& entry : EventNames) {
    EXPECT_EQ(TEventManager::FindEventId(entry.Name), entry.Value) << entry.Name;
    // Two names with the same number would fail here, because the number can lead back to only one
    // of them.
    EXPECT_EQ(TEventManager::FindEventName(entry.Value), entry.Name);
  }
  // Names are found whatever their case. An unknown name gives -1 and an unknown number an empty
  // name.
  EXPECT_EQ(TEventManager::FindEventId("Type_Key_a"), 12100);
  EXPECT_EQ(TEventManager::FindEventId("type_key_z"), ProgramEvent::TypeKeyLetter('Z'));
  EXPECT_EQ(TEventManager::FindEventId("PROGRAM START"), -1);  // display texts are no names
  EXPECT_EQ(TEventManager::FindEventId(""), -1);
  EXPECT_EQ(TEventManager::FindEventId("ZZZ"), -1);
  EXPECT_EQ(TEventManager::FindEventName(12345), "");
  EXPECT_EQ(ProgramEvent::TypeKeyDigit('9'), 12209);
}

TEST(EventManager, BroadcastsInRegistrationOrderIncludingUnnamedEvents) {
  TEventManager manager;
  manager.Broadcast(ProgramEvent::Start);  // nobody listens: nothing happens
  std::vector<int> order;
  TRecorder a(manager, [&](int32_t) { order.push_back(1); });
  TRecorder b(manager, [&](int32_t) { order.push_back(2); });
  // This number has no name in the table, and it is delivered all the same.
  manager.Broadcast(12345);
  EXPECT_EQ(order, (std::vector<int>{1, 2}));
  EXPECT_EQ(a.Heard, std::vector<int32_t>{12345});
  {
    TRecorder c(manager);
    EXPECT_EQ(manager.HandlerCount(), 3u);
  }
  EXPECT_EQ(manager.HandlerCount(), 2u);
}

// During event 1 the first handler deletes the second and adds a late one, and the third deletes
// itself. The manager must neither call a deleted handler nor pass event 1 to the new one. Two of
// the four are left at the end, first and late.
TEST(EventManager, ListenersRemovedOrAddedDuringABroadcastDoNotDisturbIt) {
  TEventManager manager;
  std::unique_ptr<TRecorder> second, third, late;
  TRecorder first(manager, [&](int32_t event) {
    if (event != 1) return;
    second.reset();  // removes itself's neighbour, as a closing window would
    late = std::make_unique<TRecorder>(manager);
  });
  second = std::make_unique<TRecorder>(manager);
  third = std::make_unique<TRecorder>(manager, [&](int32_t) { third.reset(); });  // removes itself
  manager.Broadcast(1);
  EXPECT_EQ(second, nullptr);
  EXPECT_EQ(third, nullptr);
  ASSERT_NE(late, nullptr);
  EXPECT_TRUE(late->Heard.empty());  // added during the broadcast: hears the next one
  manager.Broadcast(2);
  EXPECT_EQ(first.Heard, (std::vector<int32_t>{1, 2}));
  EXPECT_EQ(late->Heard, std::vector<int32_t>{2});
  EXPECT_EQ(manager.HandlerCount(), 2u);
}

TEST(EventManager, NestedBroadcastsAndTheProgramManager) {
  TEventManager manager;
  TRecorder outer(manager, [&](int32_t event) {
    // The test for event 1 ends the recursion; without it the handler would answer its own event 2
    // for ever.
    if (event == 1) manager.Broadcast(2);
  });
  manager.Broadcast(1);
  EXPECT_EQ(outer.Heard, (std::vector<int32_t>{1, 2}));

  // Registered with the process-wide manager, the one that NotifyEvent broadcasts through.
  TRecorder global(EventManager());
  NotifyEvent(ProgramEvent::Exit);
  EXPECT_EQ(global.Heard, std::vector<int32_t>{220});
}

TEST(EventDisplayNames, NameTheEventsShownToTheUser) {
  const auto names = LoadEventDisplayNames();
  ASSERT_EQ(names.size(), 69u);
  for (const auto& [event, text] : names) {
    EXPECT_FALSE(text.empty());
    // Every event with a display text must also have a name in the table, though only 69 of its
    // 110 entries have such a text.
    EXPECT_FALSE(TEventManager::FindEventName(event).empty()) << event;
  }
  EXPECT_EQ(names.back(), (std::pair<int32_t, std::string>{ProgramEvent::MouseClick, "Mouse Click"}));
}

}  // namespace
}  // namespace tavelmir
