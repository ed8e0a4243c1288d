// The search stack: the killers of each ply and side, and their clearing with the table.
#include <gtest/gtest.h>

#include <memory>

#include "search/stack.h"
#include "search/transposition_table.h"

namespace {

class SearchStackTest : public ::testing::Test {
 protected:
  std::unique_ptr<SearchStack> stack = std::make_unique<SearchStack>();  // 400 kB: on the heap
  SearchStack& s = *stack;
  u32 Killer(int ply, int side, int slot) const { return s[ply].killers.moves[side][slot]; }
};

// The newest killer of a ply and side stands first (the picker hands it out first); the
// slots of other plies and sides are untouched.
TEST_F(SearchStackTest, KillerWritesPutTheNewestFirst) {
  s.StoreKiller(3, 0, Move(0xFF800000u | 100));  // the weight is dropped
  EXPECT_EQ(Killer(3, 0, 0), 100u);
  s.StoreKiller(8, 1, Move(200));
  EXPECT_EQ(Killer(8, 1, 0), 200u);
  EXPECT_EQ(Killer(3, 0, 0), 100u);
  EXPECT_EQ(Killer(3, 1, 0), 0u);
  s.StoreKiller(3, 0, Move(300));
  EXPECT_EQ(Killer(3, 0, 0), 300u);
  EXPECT_EQ(Killer(3, 0, 1), 100u);
  s.StoreKiller(3, 0, Move(300));  // already first: nothing moves
  EXPECT_EQ(Killer(3, 0, 1), 100u);
  s.StoreKiller(3, 0, Move(100));  // the second comes first again
  EXPECT_EQ(Killer(3, 0, 0), 100u);
  EXPECT_EQ(Killer(3, 0, 1), 300u);
  // The root and the deepest ply have killers of their own.
  s.StoreKiller(0, 1, Move(400));
  s.StoreKiller(kMaxPly, 0, Move(500));
  EXPECT_EQ(Killer(0, 1, 0), 400u);
  EXPECT_EQ(Killer(kMaxPly, 0, 0), 500u);
}

// Each search thread's killers are emptied at its next search after a Clear or a Resize of
// the table, and only then.
TEST_F(SearchStackTest, KillersFollowClearsAndResizes) {
  TranspositionTable table;
  table.Resize(4);
  s.FollowClears(table);
  struct Case {
    const char* what;
    void (*action)(TranspositionTable&);
    bool emptied;
  };
  const Case cases[] = {
      {"no clear", [](TranspositionTable&) {}, false},
      {"NewSearch", [](TranspositionTable& t) { t.NewSearch(); }, false},
      {"Clear", [](TranspositionTable& t) { t.Clear(); }, true},
      {"Resize", [](TranspositionTable& t) { t.Resize(4); }, true},
      {"two Clears",
       [](TranspositionTable& t) {
         t.Clear();
         t.Clear();
       },
       true},
  };
  for (const Case& c : cases) {
    s.StoreKiller(2, 0, Move(55));
    s.StoreKiller(kMaxPly, 1, Move(77));
    c.action(table);
    s.FollowClears(table);
    EXPECT_EQ(Killer(2, 0, 0) | Killer(2, 0, 1), c.emptied ? 0u : 55u) << c.what;
    EXPECT_EQ(Killer(kMaxPly, 1, 0), c.emptied ? 0u : 77u) << c.what;
    s.FollowClears(table);  // nothing new: nothing emptied
    s.StoreKiller(2, 0, Move(66));
    s.FollowClears(table);
    EXPECT_NE(Killer(2, 0, 0) | Killer(2, 0, 1), 0u) << c.what;
    s[2].killers = Killers();
    s[kMaxPly].killers = Killers();
  }
}

}  // namespace
