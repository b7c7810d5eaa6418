/*
 * Tests that a handle finds its object while that object lives and gives null once the object's
 * registration member is destroyed, even after other objects have passed through the same static
 * table.
 */
#include "foundation/Handles.h"

#include <gtest/gtest.h>

namespace tavelmir {
namespace {

struct Picture {
  static constexpr THandleKind kHandleKind = THandleKind::Picture;
  THandleRegistration reg{kHandleKind, this};
};

TEST(Handles, ResolveWhileAliveAndNullAfterwards) {
  THandleTable::Handle h;
  {
    Picture p;
    h = p.reg.Handle();
    EXPECT_NE(h, THandleTable::kNull);
    EXPECT_EQ(ResolveHandle<Picture>(h), &p);
    EXPECT_EQ(THandleTable::KindOf(h), THandleKind::Picture);
    EXPECT_EQ(THandleTable::Resolve(h, THandleKind::Field), nullptr);  // wrong kind
  }
  EXPECT_EQ(ResolveHandle<Picture>(h), nullptr);
  EXPECT_EQ(ResolveHandle<Picture>(THandleTable::kNull), nullptr);
  EXPECT_EQ(ResolveHandle<Picture>(0xFFFFFFFFu), nullptr);
}

TEST(Handles, AReusedSlotNeverAnswersAStaleHandle) {
  // Other registrations may be alive, so the count is compared with this baseline rather than with
  // zero.
  int live = THandleTable::LiveCount();
  THandleTable::Handle stale;
  {
    Picture p;
    stale = p.reg.Handle();
  }
  // Churn the same slot through every generation: retirement keeps the old handle dead.
  for (int i = 0; i < 600; ++i) {
    Picture q;
    ASSERT_NE(q.reg.Handle(), stale);
    // q is alive here, so a lookup by slot alone could return it.
    EXPECT_EQ(ResolveHandle<Picture>(stale), nullptr);
  }
  THandleTable::Unregister(stale);  // stale unregister is harmless
  EXPECT_EQ(THandleTable::LiveCount(), live);
}

}  // namespace
}  // namespace tavelmir
