// The ds_ built-ins through the registry: ids, stacks, queues, lists, maps, the
// comparison they share and their string form.
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "runner/builtins/Support_Data_Structures.h"
#include "runner/script/Code_Exec.h"
#include "runner/script/Code_Instance.h"
#include "runner/support/Support_Random.h"
#include "tests/builtins/BuiltinCall.h"
#include "tests/script/Script_Test_Support.h"

namespace qv::test {
namespace {

// Calls the ds_ built-ins by their registered names and checks the value answered, the error
// reported and the hexadecimal text a structure writes. The structures live in the shared tables
// of DataStructures, so the fixture empties those tables and resets the comparison precision
// around each test; that is why the tests can use literal ids such as 0 and 1 without keeping what
// a create answered. Calls with a plain expected result go through Real or Text, which also fail
// on a reported error, while refusals are read from Call or CallAs. The last test instead compiles
// small programs and compares two ways of running them.
constexpr char kNoStructure[] = "Data structure with index does not exist.";
// The messages are compared whole with the reported text after CallAs has cut off the place in
// front, so a change of wording in the library has to be repeated here.
constexpr char kDamaged[] = "Data structure text is damaged or cut short.";
constexpr char kBadSize[] = "Grid size is negative or too large.";

// Walks the indices up to the table's count and destroys each one without asking whether the slot
// is in use, so Destroy is also called on slots that are already free. Afterwards the lowest free
// id is 0 again.
template <typename T>
void DestroyAll(CDsTable<T>& table) {
  for (int32_t i = 0; i < table.Count(); ++i) table.Destroy(i);
}

// Every test starts with every slot empty, so creates hand out ids from 0.
class DsTest : public BuiltinTest {
 protected:
  // The base class registers the built-ins first; the cleaning works on the tables directly and
  // does not depend on that registration.
  void SetUp() override {
    BuiltinTest::SetUp();
    Clean();
  }
  // Cleaning again at the end keeps structures and a changed precision from reaching other tests
  // of the same program that do not use this fixture.
  void TearDown() override {
    Clean();
    BuiltinTest::TearDown();
  }
  // Static and free of test state, so that the test comparing two ways of running code can also
  // call it between runs. A new kind of structure needs its table added here, or its ids would
  // carry over from one test to the next.
  static void Clean() {
    DestroyAll(DataStructures.DsStacks);
    DestroyAll(DataStructures.DsQueues);
    DestroyAll(DataStructures.DsLists);
    DestroyAll(DataStructures.DsMaps);
    DestroyAll(DataStructures.DsPriorities);
    DestroyAll(DataStructures.DsGrids);
    // ds_set_precision changes this shared value, so it has to be put back: with 5 left over from
    // the map precision test, the reals 1 and 2 would compare equal in the next test.
    DataStructures.ComparePrecision = 1e-08;
  }
  // The items of a list, in order, as the built-ins answer them.
  static std::vector<RValue> Items(double list) {
    std::vector<RValue> items;
    // Real fails the test when the list does not exist, so a wrong id does not pass silently for
    // an empty list.
    const int32_t n = static_cast<int32_t>(Real("ds_list_size", {R(list)}));
    // Call is used instead of Real because an item may be a string; its kind is kept for the
    // comparison.
    for (int32_t i = 0; i < n; ++i) items.push_back(Call("ds_list_find_value", {R(list), R(i)}).value);
    return items;
  }
  // Compares all three fields exactly, not by the precision of the structures. A value can carry a
  // field its kind does not use: a real 4 that still holds the text "xy" differs here from a plain
  // R(4).
  static void ExpectValue(const RValue& got, const RValue& want, const std::string& what) {
    EXPECT_EQ(got.kind, want.kind) << what;
    EXPECT_EQ(got.real, want.real) << what;
    EXPECT_EQ(got.str, want.str) << what;
  }
  static std::string GridPicture(double grid);
  // The size is asserted first because the loop indexes want by the positions of got. An ASSERT
  // leaves just this helper, so the calling test goes on after a mismatch.
  static void ExpectItems(double list, const std::vector<RValue>& want, const std::string& what) {
    std::vector<RValue> got = Items(list);
    ASSERT_EQ(got.size(), want.size()) << what;
    for (size_t i = 0; i < got.size(); ++i) ExpectValue(got[i], want[i], what + " item " + std::to_string(i));
  }
};

// ---- Comparison

TEST_F(DsTest, ComparisonFollowsPrecisionKindAndBytes) {
  // One comparison: the precision to set, the two values and the expected sign of comparing a with
  // b.
  struct Case {
    double precision;
    RValue a, b;
    int sign;
  };
  // At 1e-08 the sums 0.1 + 0.2 and 0.3 differ by about 5.6e-17 and are equal, while a gap of
  // 2e-08 counts. The rows with precision 0 show a tolerance that grows with the values: a gap of
  // 1e-11 counts at 1, yet the larger gap 1e-7 is ignored at 1e6.
  const Case cases[] = {
      {1e-08, R(0.1 + 0.2), R(0.3), 0},
      {1e-08, R(1), R(1 + 2e-08), -1},
      {-0.5, R(1), R(1.4), 0},  // the absolute value is stored
      {-0.5, R(1), R(1.6), -1},
      {0, R(1), R(1 + 1e-13), 0},
      {0, R(1), R(1 + 1e-11), -1},
      {0, R(1e6), R(1e6 + 1e-7), 0},  // relative tolerance 1e-6
      {1e-08, S("abc"), S("ABC"), 1},
      {1e-08, S("ab"), S("abc"), -1},
      {1e-08, S("B"), S("a"), -1},
      {1e-08, S("\xE9"), S("z"), 1},  // bytes compare unsigned
      {1e-08, S(""), R(-1e300), 1},   // every real before every string
      {1e-08, R(1e300), S(""), -1},
      {1e-08, S("x"), S("x"), 0},
  };
  for (const Case& c : cases) {
    // Set through the built-in and not by writing ComparePrecision, since storing the absolute
    // value of -0.5 is part of what the cases check.
    Call("ds_set_precision", {R(c.precision)});
    const int32_t got = CompareValues(c.a, c.b);
    // Reduces the result to -1, 0 or 1, because the size of a nonzero answer carries no meaning
    // here.
    EXPECT_EQ((got > 0) - (got < 0), c.sign) << c.a.real << c.a.str << " vs " << c.b.real << c.b.str;
    // The swapped comparison must give the opposite sign; sorting and the ordered keys of a map
    // need both directions to agree.
    const int32_t back = CompareValues(c.b, c.a);
    EXPECT_EQ((back > 0) - (back < 0), -c.sign);
  }
}

// ---- Ids

TEST_F(DsTest, IdsTakeTheLowestFreeSlotPerKind) {
  EXPECT_EQ(Real("ds_stack_create", {}), 0);
  EXPECT_EQ(Real("ds_stack_create", {}), 1);
  EXPECT_EQ(Real("ds_stack_create", {}), 2);
  EXPECT_EQ(Real("ds_list_create", {}), 0);  // ids are per kind
  // Frees a slot in the middle: 0 and 2 stay in use, so the next create answers 1 and not 3.
  Call("ds_stack_destroy", {R(1)});
  EXPECT_EQ(Real("ds_stack_create", {}), 1);
  Call("ds_stack_destroy", {R(0)});
  Call("ds_stack_destroy", {R(1)});
  // Slots 0 and 1 are free and 2 is still in use, so three creates answer 0, 1 and then 3.
  EXPECT_EQ(Real("ds_stack_create", {}), 0);
  EXPECT_EQ(Real("ds_stack_create", {}), 1);
  EXPECT_EQ(Real("ds_stack_create", {}), 3);
  for (int i = 0; i < 40; ++i) Call("ds_queue_create", {});  // the table grows past 16 and 32
  // Id 39 is the fortieth queue. Real fails on a reported error, so the answer 0 means that the
  // queue exists and is empty, not that it is missing.
  EXPECT_EQ(Real("ds_queue_size", {R(39)}), 0);
}

TEST_F(DsTest, InvalidIdsReportAndChangeNothing) {
  // Sets up one live list (0) holding 5, one live map (0) and one destroyed map (1), so the table
  // below can try ids that are negative, past the count, freed, or valid for another kind.
  Call("ds_list_create", {});
  Call("ds_list_add", {R(0), R(5)});
  Call("ds_map_create", {});
  Call("ds_map_create", {});
  Call("ds_map_destroy", {R(1)});
  // The id is checked before the other arguments: reading a missing queue from an empty text
  // reports the missing structure, not a damaged text.
  const std::vector<std::pair<std::string, std::vector<RValue>>> calls = {
      {"ds_list_size", {R(-1)}},
      {"ds_list_size", {R(1)}},  // at the count
      {"ds_list_add", {R(7), R(1)}},
      {"ds_map_size", {R(1)}},  // destroyed
      {"ds_map_destroy", {R(1)}},
      {"ds_stack_pop", {R(0)}},  // a list id means nothing to the stacks
      {"ds_queue_read", {R(0), S("")}},
      {"ds_list_copy", {R(0), R(3)}},  // the source is checked too
      {"ds_list_copy", {R(3), R(0)}},
      {"ds_map_find_first", {R(1)}},
  };
  // The argument counts differ from row to row, so the rows keep vectors and go through CallAs,
  // which takes a span. Each refused call must also answer the real 0.
  for (const auto& [name, args] : calls) {
    CallOutcome out = CallAs(nullptr, name, std::span<const RValue>(args.data(), args.size()));
    EXPECT_EQ(out.error, kNoStructure) << name;
    EXPECT_TRUE(out.value.IsReal()) << name;
    EXPECT_EQ(out.value.real, 0) << name;
  }
  // The refused copy into list 0 from the missing list 3 must not have emptied the target first.
  ExpectItems(0, {R(5)}, "list after bad copies");
  EXPECT_EQ(Real("ds_list_size", {R(0.4)}), 1);  // ids are rounded
}

// ---- Stacks and queues

TEST_F(DsTest, StackPopsNewestFirstAndAnswersZeroWhenEmpty) {
  Call("ds_stack_create", {});
  Call("ds_stack_push", {R(0), R(1)});
  Call("ds_stack_push", {R(0), S("a")});
  Call("ds_stack_push", {R(0), R(2)});
  EXPECT_EQ(Real("ds_stack_top", {R(0)}), 2);
  EXPECT_EQ(Real("ds_stack_size", {R(0)}), 3);
  EXPECT_EQ(Real("ds_stack_pop", {R(0)}), 2);
  // Text instead of Real: the item comes back with the kind it was pushed with, between two reals.
  EXPECT_EQ(Text("ds_stack_pop", {R(0)}), "a");
  EXPECT_EQ(Real("ds_stack_pop", {R(0)}), 1);
  EXPECT_EQ(Real("ds_stack_size", {R(0)}), 0);
  EXPECT_EQ(Real("ds_stack_empty", {R(0)}), 1);
  // Popping or peeking at an empty stack answers the real 0 and reports nothing; an error would
  // fail inside Real.
  EXPECT_EQ(Real("ds_stack_pop", {R(0)}), 0);
  EXPECT_EQ(Real("ds_stack_top", {R(0)}), 0);
}

TEST_F(DsTest, StackStringHasTheRecordByteForByte) {
  Call("ds_stack_create", {});
  // The expected text is a literal and not built with CStream, so a change in how integers, reals
  // or strings are written shows up here even where writer and reader still agree with each other.
  EXPECT_EQ(Text("ds_stack_write", {R(0)}), "6500000000000000");
  Call("ds_stack_push", {R(0), R(3)});
  EXPECT_EQ(Text("ds_stack_write", {R(0)}), "650000000100000000000000000000000000084000000000");
  // Both fields are written whatever the kind.
  RValue odd = S("hi");
  // Gives a string value a number as well, a combination that S alone does not make, to show that
  // the number is written along with the text.
  odd.real = 1;
  Call("ds_stack_clear", {R(0)});
  Call("ds_stack_push", {R(0), odd});
  EXPECT_EQ(Text("ds_stack_write", {R(0)}), "650000000100000001000000000000000000F03F020000006869");
  // Reading an empty stack's text empties a stack that holds items.
  Call("ds_stack_read", {R(0), S("6500000000000000")});
  EXPECT_EQ(Real("ds_stack_size", {R(0)}), 0);
}

TEST_F(DsTest, QueueGivesOldestFirst) {
  Call("ds_queue_create", {});
  for (double v : {1.0, 2.0, 3.0}) Call("ds_queue_enqueue", {R(0), R(v)});
  EXPECT_EQ(Real("ds_queue_head", {R(0)}), 1);
  EXPECT_EQ(Real("ds_queue_tail", {R(0)}), 3);
  EXPECT_EQ(Real("ds_queue_size", {R(0)}), 3);
  // The fourth round dequeues from a queue that is already empty and expects 0 without an error.
  for (double v : {1.0, 2.0, 3.0, 0.0}) EXPECT_EQ(Real("ds_queue_dequeue", {R(0)}), v);
  EXPECT_EQ(Real("ds_queue_empty", {R(0)}), 1);
  EXPECT_EQ(Real("ds_queue_head", {R(0)}), 0);
  EXPECT_EQ(Real("ds_queue_tail", {R(0)}), 0);
}

// tail, head, capacity and every slot, as the string form writes them.
std::string QueueText(int32_t tail, int32_t head, const std::vector<double>& slots) {
  // Builds the expected text with the library's own writer, in the order tail, head, capacity,
  // slots. Tail is the slot the next item goes to and head the slot of the oldest item, so one
  // item in a fresh queue is tail 1, head 0.
  CStream s;
  // The leading integer tells the kinds apart: 201 for queues here, 301 in the list records below,
  // 401 for maps, 501 for priority queues and 601 for grids.
  s.WriteInteger(201);
  s.WriteInteger(tail);
  s.WriteInteger(head);
  s.WriteInteger(static_cast<int32_t>(slots.size()));
  for (double v : slots) WriteValue(s, RValue::Real(v));
  return s.ToHexString();
}

TEST_F(DsTest, QueueStringCarriesEveryStorageSlotAndCompaction) {
  Call("ds_queue_create", {});
  EXPECT_EQ(Text("ds_queue_write", {R(0)}), "C9000000000000000000000000000000");
  Call("ds_queue_enqueue", {R(0), R(5)});
  // The first enqueue makes room for 16 slots at once. The unused ones are written too, as real
  // zeros with no text.
  std::vector<double> slots(16, 0.0);
  slots[0] = 5;
  EXPECT_EQ(Text("ds_queue_write", {R(0)}), QueueText(1, 0, slots));
  // Dequeuing moves head from 0 to 1 and leaves the 5 in slot 0, so the expected slots are the
  // same as before.
  Call("ds_queue_dequeue", {R(0)});
  EXPECT_EQ(Text("ds_queue_write", {R(0)}), QueueText(1, 1, slots));  // no compaction yet

  // 20 in, 17 out: the 3 left move to the front, the slots after them keep copies.
  Call("ds_queue_clear", {R(0)});
  for (int i = 0; i < 20; ++i) Call("ds_queue_enqueue", {R(0), R(i)});
  // Head 0 in the expected text places the move at the seventeenth dequeue: a single move at the
  // sixteenth would have put 16 to 19 in front and left head at 1 after the next dequeue.
  for (int i = 0; i < 17; ++i) EXPECT_EQ(Real("ds_queue_dequeue", {R(0)}), i);
  // Twenty items outgrow 16 slots, so the storage doubles to 32. After the move, slots 0 to 2 hold
  // 17, 18 and 19, slots 3 to 19 still hold their old numbers, and the rest are zero.
  std::vector<double> after(32, 0.0);
  for (int i = 0; i < 20; ++i) after[static_cast<size_t>(i)] = i;
  after[0] = 17, after[1] = 18, after[2] = 19;
  EXPECT_EQ(Text("ds_queue_write", {R(0)}), QueueText(3, 0, after));

  // 17 in, 17 out: head and tail both back to 0, storage stays 32 slots.
  Call("ds_queue_clear", {R(0)});
  for (int i = 0; i < 17; ++i) Call("ds_queue_enqueue", {R(0), R(i)});
  for (int i = 0; i < 17; ++i) Call("ds_queue_dequeue", {R(0)});
  // With both positions back at 0 the new item overwrites slot 0, while slots 1 to 16 keep the
  // numbers dequeued before it.
  Call("ds_queue_enqueue", {R(0), R(99)});
  std::vector<double> reset(32, 0.0);
  for (int i = 0; i < 17; ++i) reset[static_cast<size_t>(i)] = i;
  reset[0] = 99;
  EXPECT_EQ(Text("ds_queue_write", {R(0)}), QueueText(1, 0, reset));
}

TEST_F(DsTest, CopiesTakeStaleSlotsAndSelfCopyKeepsAll) {
  Call("ds_queue_create", {});
  Call("ds_queue_create", {});
  for (double v : {1.0, 2.0, 3.0}) Call("ds_queue_enqueue", {R(0), R(v)});
  Call("ds_queue_dequeue", {R(0)});
  Call("ds_queue_dequeue", {R(0)});
  Call("ds_queue_copy", {R(1), R(0)});
  // Comparing the written texts covers the positions and the two slots already read (head 2, tail
  // 3), so a copy that moved just the remaining item 3 would fail.
  EXPECT_EQ(Text("ds_queue_write", {R(1)}), Text("ds_queue_write", {R(0)}));
  // Target and source are the same queue here; emptying the target before reading the source would
  // lose the 3.
  Call("ds_queue_copy", {R(0), R(0)});
  EXPECT_EQ(Real("ds_queue_head", {R(0)}), 3);

  Call("ds_stack_create", {});
  Call("ds_stack_create", {});
  Call("ds_stack_push", {R(0), R(8)});
  Call("ds_stack_push", {R(0), R(9)});
  Call("ds_stack_pop", {R(0)});
  // The 9 was popped before the copy, so the target must show one item with 8 on top.
  Call("ds_stack_copy", {R(1), R(0)});
  EXPECT_EQ(Real("ds_stack_size", {R(1)}), 1);
  EXPECT_EQ(Real("ds_stack_top", {R(1)}), 8);
}

// ---- Lists

TEST_F(DsTest, ListPositionsOutsideTheItemsDoNothing) {
  Call("ds_list_create", {});
  for (double v : {1.0, 2.0, 3.0}) Call("ds_list_add", {R(0), R(v)});
  // The list goes from 1 2 3 to 1 2 3 9. Inserting at 5 or -1 then does nothing with four items,
  // and inserting at 0 puts the 7 in front.
  Call("ds_list_insert", {R(0), R(3), R(9)});  // at count: appends
  Call("ds_list_insert", {R(0), R(5), R(8)});
  Call("ds_list_insert", {R(0), R(-1), R(8)});
  Call("ds_list_insert", {R(0), R(0), R(7)});
  ExpectItems(0, {R(7), R(1), R(2), R(3), R(9)}, "inserts");
  // Position 5 equals the count here. Insert accepts such a position, but replace and delete need
  // an existing item, so they leave the list alone.
  Call("ds_list_replace", {R(0), R(5), R(6)});
  Call("ds_list_replace", {R(0), R(4), S("r")});
  Call("ds_list_delete", {R(0), R(5)});
  Call("ds_list_delete", {R(0), R(-1)});
  Call("ds_list_delete", {R(0), R(0)});
  ExpectItems(0, {R(1), R(2), R(3), S("r")}, "replace and delete");
  // A position to read and the value expected from the four items 1, 2, 3 and "r".
  struct Read {
    double position;
    RValue want;
  };
  // Positions are rounded, halves to even: 2.5 and 1.5 both become 2 and give 3, 0.5 becomes 0 and
  // gives 1, and 3.5 becomes 4, which lies past the last item and answers 0.
  const Read reads[] = {{-1, R(0)}, {4, R(0)}, {2.5, R(3)}, {1.5, R(3)}, {3.5, R(0)}, {3, S("r")}, {0.5, R(1)}};
  for (const Read& r : reads) {
    CallOutcome out = Call("ds_list_find_value", {R(0), R(r.position)});
    EXPECT_EQ(out.error, "");
    ExpectValue(out.value, r.want, "position " + std::to_string(r.position));
  }
}

TEST_F(DsTest, ListFindIndexUsesThePrecisionAndKind) {
  Call("ds_list_create", {});
  Call("ds_list_add", {R(0), S("0.3")});
  Call("ds_list_add", {R(0), R(0.3)});
  Call("ds_list_add", {R(0), R(0.3)});
  // The gap of 1e-9 is below the precision 1e-08, so both reals match and the first of them, at 1,
  // is answered. The string "0.3" at 0 is no match for a real.
  EXPECT_EQ(Real("ds_list_find_index", {R(0), R(0.300000001)}), 1);
  EXPECT_EQ(Real("ds_list_find_index", {R(0), S("0.3")}), 0);
  EXPECT_EQ(Real("ds_list_find_index", {R(0), S("0.30")}), -1);
  // With precision 1e-10 the same gap of 1e-9 counts, and the search answers -1.
  Call("ds_set_precision", {R(1e-10)});
  EXPECT_EQ(Real("ds_list_find_index", {R(0), R(0.300000001)}), -1);
}

TEST_F(DsTest, ListSortAscendingIsStableDescendingReversesEquals) {
  // The items in the order they are added, the sort flag and the expected order.
  struct Case {
    std::vector<RValue> items;
    double flag;
    std::vector<RValue> want;
  };
  // The values 1.000000001 and 1 are equal at the default precision, so ascending keeps their
  // order and descending turns it round. The flag is read as a truth value that starts at 0.5,
  // unlike ids and positions, where 0.5 would round to 0.
  const Case cases[] = {
      {{R(3), S("b"), R(1), S("a"), R(2)}, 1, {R(1), R(2), R(3), S("a"), S("b")}},
      {{R(3), S("b"), R(1), S("a"), R(2)}, 0, {S("b"), S("a"), R(3), R(2), R(1)}},
      {{R(1.000000001), R(1)}, 1, {R(1.000000001), R(1)}},
      {{R(1.000000001), R(1)}, 0, {R(1), R(1.000000001)}},
      {{R(1), R(2)}, 0.49, {R(2), R(1)}},
      {{R(2), R(1)}, 0.5, {R(1), R(2)}},
      {{}, 1, {}},
  };
  for (const Case& c : cases) {
    Call("ds_list_create", {});
    for (const RValue& v : c.items) Call("ds_list_add", {R(0), v});
    Call("ds_list_sort", {R(0), R(c.flag)});
    ExpectItems(0, c.want, "sort with flag " + std::to_string(c.flag));
    // Frees slot 0, so that the create of the next case answers 0 again and the fixed id stays
    // right.
    Call("ds_list_destroy", {R(0)});
  }
}

TEST_F(DsTest, ListShuffleFollowsTheSeed) {
  Call("ds_list_create", {});
  Call("ds_list_create", {});
  for (int i = 0; i < 10; ++i) {
    Call("ds_list_add", {R(0), R(i)});
    Call("ds_list_add", {R(1), R(i)});
  }
  SetRandomSeed(12345);
  Call("ds_list_shuffle", {R(0)});
  // The first shuffle has used up random draws, so the seed is set again; equal items and an equal
  // seed must then give the same order.
  SetRandomSeed(12345);
  Call("ds_list_shuffle", {R(1)});
  const std::string shuffled = Text("ds_list_write", {R(0)});
  EXPECT_EQ(shuffled, Text("ds_list_write", {R(1)}));
  std::vector<RValue> items = Items(0);
  double sum = 0;
  for (const RValue& v : items) sum += v.real;
  EXPECT_EQ(sum, 45);  // the same items in another order

  // One item: unchanged, yet 16 draws consumed.
  Call("ds_list_clear", {R(1)});
  Call("ds_list_add", {R(1), S("only")});
  SetRandomSeed(7);
  Call("ds_list_shuffle", {R(1)});
  // Compares the generator's state and not the list: a shuffle that skipped the draws for a single
  // item would change the random numbers that come after it.
  const uint32_t after = GetRandomSeed();
  SetRandomSeed(7);
  for (int i = 0; i < 16; ++i) RandomInteger(1);
  EXPECT_EQ(after, GetRandomSeed());
  ExpectItems(1, {S("only")}, "one item");
}

// ---- Maps

TEST_F(DsTest, MapWalksKeysInOrderRealsFirst) {
  // Keys are added as "b", "a", 5 and walked as 5, "a", "b", whatever the order of adding.
  Call("ds_map_create", {});
  Call("ds_map_add", {R(0), S("b"), R(2)});
  Call("ds_map_add", {R(0), S("a"), R(1)});
  Call("ds_map_add", {R(0), R(5), S("c")});
  ExpectValue(Call("ds_map_find_first", {R(0)}).value, R(5), "first");
  ExpectValue(Call("ds_map_find_last", {R(0)}).value, S("b"), "last");
  ExpectValue(Call("ds_map_find_next", {R(0), R(5)}).value, S("a"), "next 5");
  ExpectValue(Call("ds_map_find_next", {R(0), S("a")}).value, S("b"), "next a");
  // A step past either end of the keys answers the real 0 and reports nothing.
  ExpectValue(Call("ds_map_find_next", {R(0), S("b")}).value, R(0), "next b");
  ExpectValue(Call("ds_map_find_previous", {R(0), S("a")}).value, R(5), "previous a");
  ExpectValue(Call("ds_map_find_previous", {R(0), R(5)}).value, R(0), "previous 5");
  ExpectValue(Call("ds_map_find_value", {R(0), R(5)}).value, S("c"), "value 5");
}

TEST_F(DsTest, MapNeighboursOfAbsentKeysAndTheBinarySteps) {
  Call("ds_map_create", {});
  for (double k : {5.0, 1.0, 3.0}) Call("ds_map_add", {R(0), R(k), R(k * 10)});
  // A built-in, the key to ask about and the real it must answer in a map whose keys are 1, 3 and
  // 5.
  struct Case {
    const char* name;
    double key, want;
  };
  // A neighbour is found for keys that are not in the map: after 2 comes 3, before 4 comes 3,
  // before 6 comes 5. A value lookup needs the key itself, so 4 answers 0.
  const Case small[] = {{"ds_map_find_next", 2, 3},     {"ds_map_find_previous", 4, 3},
                        {"ds_map_find_next", 0, 1},     {"ds_map_find_previous", 6, 5},
                        {"ds_map_find_next", 5, 0},     {"ds_map_find_previous", 1, 0},
                        {"ds_map_find_value", 3, 30},   {"ds_map_find_value", 4, 0}};
  for (const Case& c : small) EXPECT_EQ(Real(c.name, {R(0), R(c.key)}), c.want) << c.name << " " << c.key;

  Call("ds_map_create", {});
  // Adding from 19 down to 0 puts each new key in front of those present. Looking up all twenty
  // afterwards makes the search end at each position once, the first and the last included.
  for (int k = 19; k >= 0; --k) Call("ds_map_add", {R(1), R(k), R(k + 100)});
  for (int k = 0; k < 20; ++k) {
    EXPECT_EQ(Real("ds_map_exists", {R(1), R(k)}), 1) << k;
    EXPECT_EQ(Real("ds_map_find_value", {R(1), R(k)}), k + 100) << k;
  }
  EXPECT_EQ(Real("ds_map_exists", {R(1), R(19.5)}), 0);
  EXPECT_EQ(Real("ds_map_find_previous", {R(1), R(10)}), 9);
  EXPECT_EQ(Real("ds_map_find_next", {R(1), R(10)}), 11);
  EXPECT_EQ(Real("ds_map_find_first", {R(1)}), 0);
  EXPECT_EQ(Real("ds_map_find_last", {R(1)}), 19);
}

TEST_F(DsTest, MapDuplicateKeysActOnTheFirstAdded) {
  Call("ds_map_create", {});
  Call("ds_map_add", {R(0), R(1), S("x")});
  Call("ds_map_add", {R(0), R(1), S("y")});
  // Adding a key that is present keeps both entries, in the order of adding. Replace and delete
  // touch the earlier one, so the "y" appears once "z" is deleted.
  EXPECT_EQ(Real("ds_map_size", {R(0)}), 2);
  EXPECT_EQ(Text("ds_map_find_value", {R(0), R(1)}), "x");
  Call("ds_map_replace", {R(0), R(1), S("z")});
  EXPECT_EQ(Text("ds_map_find_value", {R(0), R(1)}), "z");
  Call("ds_map_delete", {R(0), R(1)});
  EXPECT_EQ(Text("ds_map_find_value", {R(0), R(1)}), "y");
  Call("ds_map_replace", {R(0), R(2), S("w")});  // a missing key is not added
  Call("ds_map_delete", {R(0), R(2)});
  EXPECT_EQ(Real("ds_map_size", {R(0)}), 1);
  Call("ds_map_delete", {R(0), R(1)});
  EXPECT_EQ(Real("ds_map_empty", {R(0)}), 1);
  EXPECT_EQ(Real("ds_map_find_first", {R(0)}), 0);
  EXPECT_EQ(Real("ds_map_find_last", {R(0)}), 0);
}

// A key searched again after the keys changed by a copy, a read, a clear, an add or a
// delete is found (or not) in the keys as they are then.
TEST_F(DsTest, MapSearchesSeeEveryChangeOfTheKeys) {
  Call("ds_map_create", {});
  Call("ds_map_create", {});
  Call("ds_map_add", {R(1), R(5), S("five")});
  // Asks for 5 before the copy brings it in. An answer remembered from this failed search must not
  // outlive the change of the keys.
  EXPECT_EQ(Real("ds_map_exists", {R(0), R(5)}), 0);
  Call("ds_map_copy", {R(0), R(1)});
  EXPECT_EQ(Text("ds_map_find_value", {R(0), R(5)}), "five");
  Call("ds_map_clear", {R(0)});
  EXPECT_EQ(Real("ds_map_exists", {R(0), R(5)}), 0);
  // The read fills the map just cleared from the text of map 1, after another failed search for 5.
  Call("ds_map_read", {R(0), S(Text("ds_map_write", {R(1)}))});
  EXPECT_EQ(Real("ds_map_exists", {R(0), R(5)}), 1);
  EXPECT_EQ(Real("ds_map_exists", {R(0), R(4)}), 0);
  Call("ds_map_add", {R(0), R(4), S("four")});
  EXPECT_EQ(Text("ds_map_find_value", {R(0), R(4)}), "four");
  EXPECT_EQ(Real("ds_map_find_next", {R(0), R(4)}), 5);
  Call("ds_map_delete", {R(0), R(5)});
  EXPECT_EQ(Real("ds_map_find_next", {R(0), R(4)}), 0);
  // A real key carrying a text is another search than the same real without it.
  RValue tagged = S("tag");
  // SetReal changes the kind and the number while the text "tag" stays. The lookup must still find
  // the key 4, since two reals compare by their numbers.
  tagged.SetReal(4);
  EXPECT_EQ(Text("ds_map_find_value", {R(0), tagged}), "four");
}

TEST_F(DsTest, MapKeysFollowThePrecision) {
  Call("ds_map_create", {});
  Call("ds_map_add", {R(0), R(0.1 + 0.2), S("p")});
  EXPECT_EQ(Text("ds_map_find_value", {R(0), R(0.3)}), "p");
  // 0.1 + 0.2 and 0.3 lie about 5.6e-17 apart: the same key at 1e-08, different keys at 1e-20.
  Call("ds_set_precision", {R(1e-20)});
  EXPECT_EQ(Real("ds_map_find_value", {R(0), R(0.3)}), 0);
  // With precision 5 the keys 2 and 1 are equal, so the 1 is placed behind the 2 as a duplicate,
  // and the first key is 2.
  Call("ds_set_precision", {R(5)});
  Call("ds_map_create", {});
  Call("ds_map_add", {R(1), R(2), S("a")});
  Call("ds_map_add", {R(1), R(1), S("b")});
  EXPECT_EQ(Real("ds_map_find_first", {R(1)}), 2);
}

// ---- Priority queues

TEST_F(DsTest, PriorityTiesGoToTheLowestPositionAndRemovalMovesTheLast) {
  Call("ds_priority_create", {});
  // Positions after the adds are A, B, C, D. Deleting B, the earlier of the two with priority 1,
  // moves D into its place and leaves A, D, C; then C goes as the last one, and nothing has to
  // move.
  Call("ds_priority_add", {R(0), S("A"), R(5)});
  Call("ds_priority_add", {R(0), S("B"), R(1)});
  Call("ds_priority_add", {R(0), S("C"), R(1)});
  Call("ds_priority_add", {R(0), S("D"), R(9)});
  EXPECT_EQ(Text("ds_priority_find_min", {R(0)}), "B");
  EXPECT_EQ(Text("ds_priority_find_max", {R(0)}), "D");
  EXPECT_EQ(Text("ds_priority_delete_min", {R(0)}), "B");  // D moves into B's place
  EXPECT_EQ(Real("ds_priority_find_priority", {R(0), S("D")}), 9);
  EXPECT_EQ(Text("ds_priority_delete_min", {R(0)}), "C");
  EXPECT_EQ(Text("ds_priority_delete_max", {R(0)}), "D");
  EXPECT_EQ(Text("ds_priority_find_min", {R(0)}), "A");
  EXPECT_EQ(Text("ds_priority_find_max", {R(0)}), "A");
  EXPECT_EQ(Text("ds_priority_delete_max", {R(0)}), "A");
  EXPECT_EQ(Real("ds_priority_empty", {R(0)}), 1);
  // On an empty queue all four answer the real 0 without an error, the deleting ones included.
  for (const char* name : {"ds_priority_find_min", "ds_priority_delete_min", "ds_priority_find_max",
                           "ds_priority_delete_max"}) {
    EXPECT_EQ(Real(name, {R(0)}), 0) << name;
  }

  Call("ds_priority_create", {});
  for (const char* v : {"X", "Y", "Z"}) Call("ds_priority_add", {R(1), S(v), R(1)});
  // With equal priorities the order of leaving shows the moves: removing X puts Z in front of Y,
  // so Z leaves before Y.
  EXPECT_EQ(Text("ds_priority_delete_min", {R(1)}), "X");
  EXPECT_EQ(Text("ds_priority_delete_min", {R(1)}), "Z");
  EXPECT_EQ(Text("ds_priority_delete_min", {R(1)}), "Y");
}

TEST_F(DsTest, PriorityComparesPrioritiesAndValuesLikeEveryStructure) {
  Call("ds_priority_create", {});
  Call("ds_priority_add", {R(0), S("P"), S("z")});
  Call("ds_priority_add", {R(0), S("Q"), R(100)});
  EXPECT_EQ(Text("ds_priority_find_max", {R(0)}), "P");  // strings above reals
  EXPECT_EQ(Text("ds_priority_find_min", {R(0)}), "Q");
  Call("ds_priority_clear", {R(0)});
  // Priorities 1 and 1.000000001 are equal at the default precision, so the earlier item is both
  // the minimum and the maximum.
  Call("ds_priority_add", {R(0), S("first"), R(1)});
  Call("ds_priority_add", {R(0), S("second"), R(1.000000001)});
  EXPECT_EQ(Text("ds_priority_find_min", {R(0)}), "first");
  EXPECT_EQ(Text("ds_priority_find_max", {R(0)}), "first");

  Call("ds_priority_clear", {R(0)});
  Call("ds_priority_add", {R(0), R(7), R(1)});
  Call("ds_priority_add", {R(0), R(7), R(2)});
  Call("ds_priority_add", {R(0), R(8), R(0)});
  // Just the first 7 gets the new priority: the entries are now 7 with 5, 7 with 2 and 8 with 0.
  // Deleting the value 7 below removes that first entry, and the 7 with 2 remains.
  Call("ds_priority_change_priority", {R(0), R(7), R(5)});
  Call("ds_priority_change_priority", {R(0), R(6), R(9)});  // absent: nothing
  EXPECT_EQ(Real("ds_priority_find_priority", {R(0), R(7)}), 5);
  EXPECT_EQ(Real("ds_priority_find_priority", {R(0), R(6)}), 0);
  Call("ds_priority_delete_value", {R(0), R(7)});  // only the first; 8 moves in front
  EXPECT_EQ(Real("ds_priority_size", {R(0)}), 2);
  EXPECT_EQ(Real("ds_priority_find_priority", {R(0), R(7)}), 2);
  EXPECT_EQ(Real("ds_priority_find_min", {R(0)}), 8);

  Call("ds_priority_clear", {R(0)});
  Call("ds_priority_add", {R(0), R(7), R(2)});
  CStream s;
  s.WriteInteger(501);
  s.WriteInteger(1);
  // The priorities come before the values in the text, although ds_priority_add takes the value
  // first.
  WriteValue(s, R(2));
  WriteValue(s, R(7));
  EXPECT_EQ(Text("ds_priority_write", {R(0)}), s.ToHexString());
}

// ---- Grids

// The cells of a grid as a text, row by row: reals as integers, strings quoted.
std::string DsTest::GridPicture(double grid) {
  std::string picture;
  const int w = static_cast<int>(Real("ds_grid_width", {R(grid)}));
  const int h = static_cast<int>(Real("ds_grid_height", {R(grid)}));
  for (int y = 0; y < h; ++y) {
    if (y > 0) picture += "/";
    for (int x = 0; x < w; ++x) {
      RValue v = Call("ds_grid_get", {R(grid), R(x), R(y)}).value;
      if (x > 0) picture += " ";
      // The brackets keep a string "7" apart from the real 7. Reals lose their fraction here, so
      // the grid tests that use this picture work with whole numbers.
      picture += v.IsString() ? "[" + v.str + "]" : std::to_string(static_cast<long long>(v.real));
    }
  }
  return picture;
}

TEST_F(DsTest, GridCellsAndTheValueOperations) {
  EXPECT_EQ(Real("ds_grid_create", {R(3), R(2)}), 0);
  EXPECT_EQ(Real("ds_grid_width", {R(0)}), 3);
  EXPECT_EQ(Real("ds_grid_height", {R(0)}), 2);
  EXPECT_EQ(GridPicture(0), "0 0 0/0 0 0");
  // One column too far, one row too far and a negative column: reading outside the grid answers 0
  // and reports nothing.
  for (auto [x, y] : {std::pair{3, 0}, {0, 2}, {-1, 0}}) EXPECT_EQ(Real("ds_grid_get", {R(0), R(x), R(y)}), 0);
  // One operation on the cell (1, 1), its argument and the whole value the cell must hold
  // afterwards. The steps build on each other, so their order matters.
  struct Step {
    const char* name;
    RValue value;
    RValue want;
  };
  // Each operation changes only the fields it concerns; the other field stays.
  auto both = [](int32_t kind, double real, const char* str) {
    RValue v;
    v.kind = kind;
    v.real = real;
    v.str = str;
    return v;
  };
  // The number goes 5, 7, 21 and then stays while the cell becomes the string "x" and "xy".
  // Multiplying a string cell by 2 does nothing, and setting the real 4 leaves "xy" behind in the
  // text field.
  const Step steps[] = {{"ds_grid_set", R(5), R(5)},
                        {"ds_grid_add", R(2), R(7)},
                        {"ds_grid_multiply", R(3), R(21)},
                        {"ds_grid_add", S("x"), both(VALUE_STRING, 21, "x")},  // kinds differ: a set
                        {"ds_grid_add", S("y"), both(VALUE_STRING, 21, "xy")},
                        {"ds_grid_multiply", R(2), both(VALUE_STRING, 21, "xy")},
                        {"ds_grid_set", R(4), both(VALUE_REAL, 4, "xy")}};
  for (const Step& st : steps) {
    Call(st.name, {R(0), R(1), R(1), st.value});
    ExpectValue(Call("ds_grid_get", {R(0), R(1), R(1)}).value, st.want, st.name);
  }
  // Column 3 and row -1 lie outside the 3 by 2 grid; the writes are dropped without touching a
  // neighbouring cell.
  for (const char* name : {"ds_grid_set", "ds_grid_add", "ds_grid_multiply"}) {
    Call(name, {R(0), R(3), R(0), R(9)});
    Call(name, {R(0), R(0), R(-1), R(9)});
  }
  EXPECT_EQ(GridPicture(0), "0 0 0/0 4 0");

  // clear copies all three fields; a later set of a real keeps the string.
  Call("ds_grid_create", {R(1), R(1)});
  Call("ds_grid_clear", {R(1), S("a")});
  Call("ds_grid_set", {R(1), R(0), R(0), R(1)});
  // GridPicture shows just the field that fits the kind, so the leftover "a" can be seen only in
  // the written text.
  CStream s;
  s.WriteInteger(601);
  s.WriteInteger(1);
  s.WriteInteger(1);
  WriteValue(s, both(VALUE_REAL, 1, "a"));
  EXPECT_EQ(Text("ds_grid_write", {R(1)}), s.ToHexString());
}

TEST_F(DsTest, GridResizeKeepsTheSharedCellsAndRefusesBadSizes) {
  Call("ds_grid_create", {R(3), R(3)});
  for (int x = 0; x < 3; ++x)
    for (int y = 0; y < 3; ++y) Call("ds_grid_set", {R(0), R(x), R(y), R(x * 3 + y + 1)});
  EXPECT_EQ(GridPicture(0), "1 4 7/2 5 8/3 6 9");
  // The third column is dropped and a fourth row of zeros added. Growing back to 3 by 3 gives
  // zeros in that column, because the cut cells 7, 8 and 9 are gone.
  Call("ds_grid_resize", {R(0), R(2), R(4)});
  EXPECT_EQ(GridPicture(0), "1 4/2 5/3 6/0 0");
  Call("ds_grid_resize", {R(0), R(3), R(3)});
  EXPECT_EQ(GridPicture(0), "1 4 0/2 5 0/3 6 0");
  // The last pair is positive in both directions, but its product is 2 to the power 60 cells, so
  // the product has to be checked as well as the signs. The grid must stay as it was after each
  // refusal.
  for (auto [w, h] : {std::pair{-1, 2}, {2, -1}, {0x40000000, 0x40000000}}) {
    EXPECT_EQ(Call("ds_grid_resize", {R(0), R(w), R(h)}).error, kBadSize);
    EXPECT_EQ(GridPicture(0), "1 4 0/2 5 0/3 6 0");
  }
  // A refused create takes no slot.
  CallOutcome out = Call("ds_grid_create", {R(-2), R(5)});
  EXPECT_EQ(out.error, kBadSize);
  EXPECT_EQ(out.value.real, -1);
  // Answers 1, so the refused create before it took no slot. A width of 0 is allowed and gives a
  // grid without cells, on which set, shuffle and get must all be harmless.
  EXPECT_EQ(Real("ds_grid_create", {R(0), R(5)}), 1);
  Call("ds_grid_set", {R(1), R(0), R(0), R(3)});
  Call("ds_grid_shuffle", {R(1)});
  EXPECT_EQ(Real("ds_grid_get", {R(1), R(0), R(0)}), 0);
  EXPECT_EQ(Text("ds_grid_write", {R(1)}), "590200000000000005000000");
}

TEST_F(DsTest, GridShuffleFollowsTheSeedAndCopiesTakeEveryCell) {
  Call("ds_grid_create", {R(4), R(4)});
  Call("ds_grid_create", {R(1), R(1)});
  for (int i = 0; i < 16; ++i) Call("ds_grid_set", {R(0), R(i % 4), R(i / 4), R(i)});
  // The target was 1 by 1; a copy takes over the size of the source as well as its cells.
  Call("ds_grid_copy", {R(1), R(0)});
  EXPECT_EQ(GridPicture(1), GridPicture(0));
  SetRandomSeed(4242);
  Call("ds_grid_shuffle", {R(0)});
  SetRandomSeed(4242);
  Call("ds_grid_shuffle", {R(1)});
  EXPECT_EQ(GridPicture(1), GridPicture(0));
  EXPECT_NE(GridPicture(0), "0 1 2 3/4 5 6 7/8 9 10 11/12 13 14 15");
  // The numbers 0 to 15 add up to 120, so the shuffle changed their places and not their total.
  EXPECT_EQ(Real("ds_grid_get_sum", {R(0), R(0), R(0), R(3), R(3)}), 120);
}

TEST_F(DsTest, GridRegionsAndDisksSelectTheirCells) {
  // A built-in that sets an area to 1, the numbers that describe the area, and the picture
  // expected from an empty 5 by 5 grid.
  struct Case {
    const char* name;
    std::vector<double> area;  // corners, or centre and radius
    std::string want;          // rows of a 5 by 5 grid after setting 1
  };
  const std::string none = "0 0 0 0 0/0 0 0 0 0/0 0 0 0 0/0 0 0 0 0/0 0 0 0 0";
  // Corners may come in either order and are clipped to the grid. A disk takes the cells whose
  // distance from the centre is at most the radius: 1.5 reaches the diagonals at 1.41, while
  // around (2.5, 2.5) the nearest cells are 0.71 away and 0.5 reaches none. Squaring 1e300
  // overflows to infinity, and the square of -1 is positive, so the far centres and the negative
  // radius test more than plain squared distances.
  const Case cases[] = {
      {"ds_grid_set_region", {3, 4, 1, 2}, "0 0 0 0 0/0 0 0 0 0/0 1 1 1 0/0 1 1 1 0/0 1 1 1 0"},
      {"ds_grid_set_region", {-5, -5, 20, 1}, "1 1 1 1 1/1 1 1 1 1/0 0 0 0 0/0 0 0 0 0/0 0 0 0 0"},
      {"ds_grid_set_region", {6, 0, 9, 4}, none},
      {"ds_grid_set_disk", {2, 2, 1}, "0 0 0 0 0/0 0 1 0 0/0 1 1 1 0/0 0 1 0 0/0 0 0 0 0"},
      {"ds_grid_set_disk", {2, 2, 1.5}, "0 0 0 0 0/0 1 1 1 0/0 1 1 1 0/0 1 1 1 0/0 0 0 0 0"},
      {"ds_grid_set_disk", {2.5, 2.5, 0.5}, none},
      {"ds_grid_set_disk", {0, 0, 1}, "1 1 0 0 0/1 0 0 0 0/0 0 0 0 0/0 0 0 0 0/0 0 0 0 0"},
      {"ds_grid_set_disk", {1e300, 0, 1}, none},
      {"ds_grid_set_disk", {2, 2, -1}, none},
      {"ds_grid_set_disk", {2, 2, std::nan("")}, none},
      {"ds_grid_set_disk", {-1e300, 2, 1e301}, "1 1 1 1 1/1 1 1 1 1/1 1 1 1 1/1 1 1 1 1/1 1 1 1 1"},
  };
  for (const Case& c : cases) {
    Call("ds_grid_create", {R(5), R(5)});
    // The arguments are the grid, then three or four numbers for the area, then the value 1.
    std::vector<RValue> args{R(0)};
    for (double a : c.area) args.push_back(R(a));
    args.push_back(R(1));
    CallAs(nullptr, c.name, std::span<const RValue>(args.data(), args.size()));
    EXPECT_EQ(GridPicture(0), c.want) << c.name << " " << c.area[0] << " " << c.area[1] << " " << c.area[2];
    Call("ds_grid_destroy", {R(0)});
  }
}

TEST_F(DsTest, GridStatisticsLookAtRealCellsOnly) {
  Call("ds_grid_create", {R(3), R(1)});
  Call("ds_grid_clear", {R(0), S("s")});
  // A statistics built-in and the number it must answer.
  struct Stat {
    const char* name;
    double want;
  };
  // With strings alone nothing takes part, so maximum and minimum answer the values they start
  // from, and the mean is 0 instead of a division by a count of zero.
  for (const Stat& st : {Stat{"ds_grid_get_max", -100000000}, Stat{"ds_grid_get_min", 100000000},
                         Stat{"ds_grid_get_sum", 0}, Stat{"ds_grid_get_mean", 0}}) {
    EXPECT_EQ(Real(st.name, {R(0), R(0), R(0), R(2), R(0)}), st.want) << st.name;
  }
  Call("ds_grid_set", {R(0), R(0), R(0), R(1)});
  Call("ds_grid_set", {R(0), R(2), R(0), R(3)});
  // The row now holds 1, "s", 3. The mean is 4 / 2 = 2 because the string is left out of the count
  // too; the corners are passed right to left.
  for (const Stat& st : {Stat{"ds_grid_get_max", 3}, Stat{"ds_grid_get_min", 1}, Stat{"ds_grid_get_sum", 4},
                         Stat{"ds_grid_get_mean", 2}}) {
    EXPECT_EQ(Real(st.name, {R(0), R(2), R(0), R(0), R(0)}), st.want) << st.name;
  }
  for (const Stat& st : {Stat{"ds_grid_get_disk_max", 3}, Stat{"ds_grid_get_disk_min", 1},
                         Stat{"ds_grid_get_disk_sum", 4}, Stat{"ds_grid_get_disk_mean", 2}}) {
    EXPECT_EQ(Real(st.name, {R(0), R(1), R(0), R(1)}), st.want) << st.name;
  }
  // Radius 0 still covers the centre cell itself.
  EXPECT_EQ(Real("ds_grid_get_disk_mean", {R(0), R(0), R(0), R(0)}), 1);
  Call("ds_grid_set", {R(0), R(1), R(0), R(-3e8)});
  EXPECT_EQ(Real("ds_grid_get_max", {R(0), R(1), R(0), R(1), R(0)}), -100000000);  // a start value, not a limit
}

TEST_F(DsTest, GridSearchesFindTheFirstCellColumnByColumn) {
  Call("ds_grid_create", {R(4), R(4)});
  Call("ds_grid_set", {R(0), R(1), R(3), R(7)});
  Call("ds_grid_set", {R(0), R(2), R(0), R(7)});
  Call("ds_grid_set", {R(0), R(3), R(3), S("7")});
  // The 7 at (1, 3) is found before the one at (2, 0), since column 1 is searched to its end
  // first; going row by row would answer 2. The value matches by the precision, with a gap of
  // 1e-9.
  EXPECT_EQ(Real("ds_grid_value_x", {R(0), R(0), R(0), R(3), R(3), R(7.000000001)}), 1);
  EXPECT_EQ(Real("ds_grid_value_y", {R(0), R(0), R(0), R(3), R(3), R(7)}), 3);
  EXPECT_EQ(Real("ds_grid_value_exists", {R(0), R(3), R(3), R(0), R(0), R(7)}), 1);
  // The text "7" matches just the string cell at (3, 3), not the reals found before it.
  EXPECT_EQ(Real("ds_grid_value_x", {R(0), R(0), R(0), R(3), R(3), S("7")}), 3);
  EXPECT_EQ(Real("ds_grid_value_exists", {R(0), R(0), R(0), R(3), R(3), R(8)}), 0);
  // A value that is not there gives the position 0, the same answer as a find in column 0;
  // ds_grid_value_exists tells the two apart.
  EXPECT_EQ(Real("ds_grid_value_x", {R(0), R(0), R(0), R(3), R(3), R(8)}), 0);
  EXPECT_EQ(Real("ds_grid_value_disk_x", {R(0), R(2), R(2), R(2), R(7)}), 1);  // (1, 3) at 1.41 before (2, 0)
  EXPECT_EQ(Real("ds_grid_value_disk_x", {R(0), R(3), R(0), R(1), R(7)}), 2);
  EXPECT_EQ(Real("ds_grid_value_disk_y", {R(0), R(1), R(2), R(1), R(7)}), 3);
  EXPECT_EQ(Real("ds_grid_value_disk_exists", {R(0), R(0), R(0), R(1), R(7)}), 0);
}

TEST_F(DsTest, GridRegionCopiesReadBeforeTheyOverwrite) {
  // The region and target position of one copy, and the row expected when the row before was 1 2 3
  // 4 5.
  struct Case {
    std::vector<double> args;  // x1, y1, x2, y2, xpos, ypos
    std::string want;
  };
  // The first two cases overlap in opposite directions. Copying cell by cell from the left would
  // turn the first into 1 1 1 1 1, and copying from the right would turn the second into 5 5 5 5
  // 5, so neither fixed direction works in place.
  const Case cases[] = {
      {{0, 0, 3, 0, 1, 0}, "1 1 2 3 4"},
      {{1, 0, 4, 0, 0, 0}, "2 3 4 5 5"},
      {{0, 0, 4, 0, -2, 0}, "3 4 5 4 5"},  // the columns left of the grid are skipped
      {{0, 0, 4, 0, 3, 0}, "1 2 3 1 2"},   // clipped on the right
      {{0, 0, 4, 0, 9, 0}, "1 2 3 4 5"},
      {{0, 0, 4, 0, 0, 1}, "1 2 3 4 5"},   // below the one row
  };
  for (const Case& c : cases) {
    // Both grids start with the same row, so the expected picture holds whether the source is the
    // target itself or the other grid.
    for (double from : {0.0, 1.0}) {  // onto itself, and from a separate grid
      Call("ds_grid_create", {R(5), R(1)});
      Call("ds_grid_create", {R(5), R(1)});
      for (int x = 0; x < 5; ++x) {
        Call("ds_grid_set", {R(0), R(x), R(0), R(x + 1)});
        Call("ds_grid_set", {R(1), R(x), R(0), R(x + 1)});
      }
      std::vector<RValue> args{R(0), R(from)};
      for (double a : c.args) args.push_back(R(a));
      CallAs(nullptr, "ds_grid_set_grid_region", std::span<const RValue>(args.data(), args.size()));
      EXPECT_EQ(GridPicture(0), c.want) << c.args[0] << " " << c.args[2] << " at " << c.args[4] << " from " << from;
      Call("ds_grid_destroy", {R(0)});
      Call("ds_grid_destroy", {R(1)});
    }
  }
  // add from strings onto reals sets; multiply with strings does nothing.
  Call("ds_grid_create", {R(2), R(1)});
  Call("ds_grid_create", {R(2), R(1)});
  Call("ds_grid_clear", {R(0), R(2)});
  Call("ds_grid_clear", {R(1), S("q")});
  Call("ds_grid_multiply_grid_region", {R(0), R(1), R(0), R(0), R(1), R(0), R(0), R(0)});
  EXPECT_EQ(GridPicture(0), "2 2");
  // Copies one cell of strings to column 1. The kinds differ, so the add becomes a set and the 2
  // there turns into "q".
  Call("ds_grid_add_grid_region", {R(0), R(1), R(0), R(0), R(0), R(0), R(1), R(0)});
  EXPECT_EQ(GridPicture(0), "2 [q]");
  EXPECT_EQ(Call("ds_grid_add_grid_region", {R(0), R(5), R(0), R(0), R(0), R(0), R(1), R(0)}).error, kNoStructure);
}


TEST_F(DsTest, ReadTakesOnlyItsKindAndTolerantText) {
  Call("ds_list_create", {});
  Call("ds_list_create", {});
  Call("ds_stack_create", {});
  Call("ds_list_add", {R(0), S("keep")});
  Call("ds_list_add", {R(1), R(4)});
  Call("ds_list_add", {R(1), S("two")});
  Call("ds_stack_push", {R(0), R(1)});
  const std::string list_text = Text("ds_list_write", {R(1)});
  const std::string stack_text = Text("ds_stack_write", {R(0)});

  // An intact text of another kind is not an error: the read reports nothing and leaves the list
  // as it is, unlike the damaged texts of the next test.
  CallOutcome out = Call("ds_list_read", {R(0), S(stack_text)});
  EXPECT_EQ(out.error, "");
  EXPECT_EQ(out.value.real, 0);
  ExpectItems(0, {S("keep")}, "a stack's text");

  std::string lower = list_text;
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  // Lower-case digits are accepted, and so is something after the last record, be it a lone
  // character or a whole extra byte.
  for (const std::string& text : {lower, list_text + "Z", list_text + "7F"}) {
    // Emptied first, so the items found afterwards must come from this read and not from the round
    // before.
    Call("ds_list_clear", {R(0)});
    CallOutcome taken = Call("ds_list_read", {R(0), S(text)});
    EXPECT_EQ(taken.error, "") << text;
    ExpectItems(0, {R(4), S("two")}, text);
  }
}

TEST_F(DsTest, DamagedTextsReportAndLeaveTheStructure) {
  Call("ds_list_create", {});
  Call("ds_list_add", {R(0), S("keep")});
  Call("ds_list_add", {R(0), R(2)});
  const std::string good = Text("ds_list_write", {R(0)});
  auto record = [](std::initializer_list<int32_t> ints) {
    // Writes the integers one after another, which allows headers and counts that the built-ins
    // themselves would not write.
    CStream s;
    for (int32_t i : ints) s.WriteInteger(i);
    return s.ToHexString();
  };
  // After the leading integer and the count, an item is its kind, a real that takes the room of
  // two integers, and the length of its text. The counts and lengths near 0x7FFFFFFF must be
  // checked against the bytes present before room is made for them.
  const std::string texts[] = {
      "",
      "2D01",                                 // fewer than 8 digits
      "2D01000",                              // odd and short
      good.substr(0, good.size() - 2),        // the last byte missing
      "G" + good.substr(1),                   // a bad digit pair
      good.substr(0, 20) + "x!" + good.substr(22),
      record({301, -1}),                      // a negative count
      record({301, 0x7FFFFFFF}),              // more records than there are bytes
      record({301, 1, 2, 0, 0, 0}),           // a kind no writer produces
      record({301, 1, 1, 0, 0, 0x7FFFFFFF}),  // a string longer than the text
  };
  for (const std::string& text : texts) {
    CallOutcome out = Call("ds_list_read", {R(0), S(text)});
    EXPECT_EQ(out.error, kDamaged) << "'" << text << "'";
    EXPECT_EQ(out.value.real, 0);
    // Comparing with the text written at the start shows that a failed read left both items in
    // place, even where the damage comes after a good beginning.
    EXPECT_EQ(Text("ds_list_write", {R(0)}), good) << "'" << text << "'";
  }

  Call("ds_queue_create", {});
  Call("ds_queue_enqueue", {R(0), R(1)});
  const std::string queue = Text("ds_queue_write", {R(0)});
  // The integers after 201 are tail, head and capacity. The last record has valid positions but
  // promises far more slots than the text holds.
  const std::string bad_queues[] = {
      record({201, 1, 2, 4}),   // head after tail
      record({201, 5, 0, 4}),   // tail beyond the capacity
      record({201, 0, -1, 4}),  // negative head
      record({201, 0, 0, -3}),  // negative capacity
      record({201, 0, 0, 0x10000000}),
  };
  for (const std::string& text : bad_queues) {
    EXPECT_EQ(Call("ds_queue_read", {R(0), S(text)}).error, kDamaged) << text;
    EXPECT_EQ(Text("ds_queue_write", {R(0)}), queue);
  }
  Call("ds_map_create", {});
  // One entry is promised and its key is complete, but the text ends where the value should begin.
  EXPECT_EQ(Call("ds_map_read", {R(0), S(record({401, 1, 0, 0, 0, 0}))}).error, kDamaged);  // no value record
  EXPECT_EQ(Real("ds_map_size", {R(0)}), 0);
  Call("ds_grid_create", {R(2), R(2)});
  const std::string grid = Text("ds_grid_write", {R(0)});
  // 0x10000 times 0x10000 is 2 to the power 32, which becomes 0 in 32 bits and would then pass for
  // a grid without cells. The last record promises one cell and holds none.
  for (const std::string& text : {record({601, -1, 0}), record({601, 0, -1}), record({601, 0x10000, 0x10000}),
                                  record({601, 0x7FFFFFFF, 0x7FFFFFFF}),  // cell count times record size past 64 bits
                                  record({601, 1, 1})}) {
    EXPECT_EQ(Call("ds_grid_read", {R(0), S(text)}).error, kDamaged) << text;
    EXPECT_EQ(Text("ds_grid_write", {R(0)}), grid);
  }
  // A grid without cells needs no records, however wide.
  EXPECT_EQ(Call("ds_grid_read", {R(0), S(record({601, 0x7FFFFFFF, 0}))}).error, "");
  // The width is kept although the height is 0, so reading column 5 is outside because of the rows
  // and answers 0.
  EXPECT_EQ(Real("ds_grid_width", {R(0)}), 0x7FFFFFFF);
  EXPECT_EQ(Real("ds_grid_get", {R(0), R(5), R(0)}), 0);
}

TEST_F(DsTest, WrittenTextsReadBackToTheSameText) {
  Call("ds_stack_create", {});
  Call("ds_queue_create", {});
  Call("ds_list_create", {});
  Call("ds_map_create", {});
  Call("ds_priority_create", {});
  Call("ds_grid_create", {R(3), R(7)});
  RValue both = S("s\0t");
  // The S call above takes its argument as a C string and stops at the NUL, leaving just "s"; the
  // explicit length 3 brings in the whole text.
  both.str = std::string("s\0t", 3);  // a NUL inside survives
  both.real = -2.5;
  for (int i = 0; i < 20; ++i) {
    // Takes turns between a string that also carries a number, a real, and a string of i letters.
    // The first comes seven times, so the map gets duplicate keys whose order has to survive the
    // round trip.
    RValue v = i % 3 == 0 ? both : (i % 3 == 1 ? R(i * 0.1) : S(std::string(static_cast<size_t>(i), 'k')));
    Call("ds_stack_push", {R(0), v});
    Call("ds_queue_enqueue", {R(0), v});
    Call("ds_list_add", {R(0), v});
    Call("ds_map_add", {R(0), v, R(i)});
    Call("ds_priority_add", {R(0), R(i), v});
    Call("ds_grid_set", {R(0), R(i % 3), R(i / 3), v});
  }
  Call("ds_priority_delete_min", {R(0)});
  // After 18 of 20 dequeues the queue has been moved to the front once, at the seventeenth, and
  // stands at head 1, tail 3 with old values in the other slots, which the text must carry as
  // well.
  for (int i = 0; i < 18; ++i) Call("ds_queue_dequeue", {R(0)});
  for (const char* kind : {"stack", "queue", "list", "map", "priority", "grid"}) {
    const std::string k = kind;
    const std::string text = Text("ds_" + k + "_write", {R(0)});
    // A grid needs a size to be created; 1 by 1 is wrong on purpose, because the read has to
    // replace it with 3 by 7.
    const double copy = k == "grid" ? Real("ds_grid_create", {R(1), R(1)}) : Real("ds_" + k + "_create", {});
    EXPECT_EQ(Call("ds_" + k + "_read", {R(copy), S(text)}).error, "") << k;
    EXPECT_EQ(Text("ds_" + k + "_write", {R(copy)}), text) << k;
  }
  // After a read the storage is exactly the stored length: the first push grows it.
  Call("ds_stack_push", {R(1), R(77)});
  EXPECT_EQ(Real("ds_stack_top", {R(1)}), 77);
  EXPECT_EQ(Real("ds_stack_size", {R(1)}), 21);
  Call("ds_map_add", {R(1), S("zz"), R(1)});
  EXPECT_EQ(Text("ds_map_find_last", {R(1)}), "zz");
}

// ---- The handlers' forms that read their arguments in place

// The written text of every structure of a kind (a dash for a free id).
template <typename T>
std::string Written(const CDsTable<T>& table) {
  std::string shown;
  // Goes over the whole table, free slots included, so two runs differ here even when they merely
  // left a different number of slots behind.
  for (int32_t i = 0; i < table.Count(); ++i) {
    const T* s = table.Find(i);
    shown += (s ? s->WriteToString() : std::string("-")) + ",";
  }
  return shown + "|";
}

// Code that runs through the run form hands the ds_ built-ins with such a form their
// arguments in place (constants and locals as they stand, anything else evaluated
// first), the general routines copy them into the argument array for the handler: each
// program, run both ways from no structures, gives the same success, result, error and
// structures. Every built-in with such a form is called in the programs.
TEST_F(DsTest, FormsThatReadArgumentsInPlaceDoWhatTheHandlersDo) {
  // Some programs are meant to fail: they use an id without a map (m = 3) or read a local before
  // it is assigned, so that the errors are compared too. The one with 300 keys finds the even
  // numbers below 600, adding 0 to 299 and 1000 for each, and loses 1 for each odd one: 44850 +
  // 300000 - 300 = 344550.
  const char* programs[] = {
      "var s, q, v, r; s = ds_stack_create(); q = ds_queue_create(); v = 'x'; ds_stack_push(s, v); ds_stack_push(s, 2.5);"
      " ds_queue_enqueue(q, v + 'y'); ds_queue_enqueue(q, 3); ds_queue_enqueue(q, v); r = string(ds_stack_top(s));"
      " r += string(ds_stack_pop(s)) + string(ds_stack_pop(s)) + string(ds_stack_pop(s)) + string(ds_queue_dequeue(q));"
      " r += string(ds_queue_head(q)) + string(ds_queue_tail(q)); return r",
      "var l, i, v, r; l = ds_list_create(); v = 'k'; for (i = 0; i < 5; i += 1) ds_list_add(l, v + string(i));"
      " ds_list_add(l, i); ds_list_insert(l, 1, v); ds_list_replace(l, i - 3, 7); ds_list_delete(l, 0);"
      " r = string(ds_list_find_index(l, v)) + string(ds_list_find_index(l, 'k3')) + string(ds_list_find_value(l, 2));"
      " return r + string(ds_list_find_value(l, i)) + string(ds_list_find_value(l, -1)) + ds_list_find_value(l, 1.5)",
      "var m, k, i, r; m = ds_map_create(); k = 'a'; for (i = 0; i < 6; i += 1) ds_map_add(m, k + string(i), i);"
      " ds_map_add(m, 2, k); if (ds_map_exists(m, k + '3')) ds_map_replace(m, k + '3', ds_map_find_value(m, k + '3') + 10);"
      " k = 'a4'; if (ds_map_exists(m, k)) ds_map_replace(m, k, ds_map_find_value(m, k) * 3); ds_map_delete(m, 'a1');"
      " r = string(ds_map_find_value(m, 2)) + string(ds_map_find_previous(m, k)) + string(ds_map_find_next(m, k));"
      " return r + string(ds_map_find_first(m)) + string(ds_map_find_last(m)) + string(ds_map_exists(m, 'a1'))",
      "var m, t, k; m = ds_map_create(); t = 'q'; k = t == 'q'; ds_map_add(m, k, 'tagged'); ds_map_add(m, 1, 'plain');"
      " return ds_map_find_value(m, k) + ds_map_find_value(m, 1) + string(ds_map_exists(m, 'q'))",
      "var p, v, r; p = ds_priority_create(); v = 'x'; ds_priority_add(p, v, 3); ds_priority_add(p, 'y', 1);"
      " ds_priority_add(p, 5, 4); ds_priority_change_priority(p, v, 0); r = string(ds_priority_find_priority(p, v));"
      " r += string(ds_priority_find_min(p)) + string(ds_priority_find_max(p)); ds_priority_delete_value(p, 'y');"
      " return r + string(ds_priority_delete_min(p)) + string(ds_priority_delete_max(p))",
      "var g, i; g = ds_grid_create(3, 2); ds_grid_set(g, 1, 1, 'c'); i = 1;"
      " return string(ds_grid_get(g, i, i)) + string(ds_grid_get(g, i + 1, 0)) + string(ds_grid_get(g, 5, i))",
      // Enough keys that many a search goes on past the first slot it reads, and finds
      // its key there or not.
      "var m, i, n, w; m = ds_map_create(); for (i = 0; i < 300; i += 1) ds_map_add(m, 'w' + string(i * 2), i);"
      " n = 0; for (i = 0; i < 600; i += 1) { w = 'w' + string(i); if (ds_map_exists(m, w)) n += ds_map_find_value(m, w) + 1000;"
      " else n -= 1; } return n",
      "var m, k, l, i; m = ds_map_create(); k = 'a key longer than sixteen bytes'; l = 'abcdefghijklmnop';"
      " for (i = 0; i < 3; i += 1) { if (ds_map_exists(m, k)) ds_map_replace(m, k, ds_map_find_value(m, k) + 1);"
      " else ds_map_add(m, k, 1); if (ds_map_exists(m, l + 'q')) ds_map_replace(m, l + 'q', ds_map_find_value(m, l + 'q') * 2);"
      " else ds_map_add(m, l + 'q', 5); ds_map_replace(m, l, i); } return ds_map_find_value(m, k) * 100 + ds_map_find_value(m, l + 'q')",
      "var m, k; m = 3; k = 'z'; ds_map_add(m, k, 1); return ds_map_exists(m, k)",
      "var m, k; m = ds_map_create(); return ds_map_exists(m, k)",
      "var m, k; m = 3; k = 'z'; if (ds_map_exists(m, k)) return 1; return 2",
      "var m, k; m = ds_map_create(); if (ds_map_exists(m, k)) return 1; return 2",
      "var l, v; l = ds_list_create(); v = 'b'; ds_list_add(l, 'a'); ds_list_add(l, v);"
      " if (ds_list_find_index(l, v)) v = 'found ' + string(ds_list_find_index(l, 'a'));"
      " if (ds_list_find_index(l, 'zz')) return 'none'; if (ds_list_find_index(7, v)) return 'no list'; return v",
      "var l, k; l = ds_list_create(); ds_list_add(l, 1); k = ds_list_find_value(l, zz)",
      "var l, w, i, n; l = ds_list_create(); for (i = 0; i < 8; i += 1) ds_list_add(l, 'w' + string(i mod 3));"
      " m = ds_map_create(); for (i = 0; i < 8; i += 1) { w = ds_list_find_value(l, i);"
      " if (ds_map_exists(m, w)) ds_map_replace(m, w, ds_map_find_value(m, w) + 1); else ds_map_add(m, w, 1); }"
      " return ds_map_find_value(m, 'w1') * 10 + ds_map_find_value(m, 'w2')",
      // Ids and positions that round either way or lie out of range, items of every
      // length of text, into a local that held a long text.
      "var l, i, w, r; l = ds_list_create(); ds_list_add(l, 'a'); ds_list_add(l, ''); ds_list_add(l, 7);"
      " ds_list_add(l, '123456789012345'); ds_list_add(l, '1234567890123456'); r = ''; w = 'a text longer than its room';"
      " for (i = -1; i <= 5.5; i += 0.5) { w = ds_list_find_value(l, i); r += string(w) + string(is_string(w)); }"
      " return r + string(ds_list_find_value(l + 0.4, 0)) + string(ds_list_find_value(l - 0.4, 3))"
      " + string(ds_list_find_value(l + 10000000000, 0)) + string(ds_list_find_value(-1, 0))",
      // The key asked about last, deleted, added again, the empty text, a real key
      // carrying its text, ids rounded or out of range.
      "var m, k, w, t, r; m = ds_map_create(); k = 'abcdefghijklmnop'; ds_map_add(m, k, 1); ds_map_add(m, '', 3);"
      " ds_map_add(m, 1, 'one'); ds_map_add(m, 'x', 'first'); r = '';"
      " if (ds_map_exists(m, k)) { ds_map_delete(m, k); r += string(ds_map_find_value(m, k)); }"
      " w = ''; if (ds_map_exists(m, w)) ds_map_replace(m, w, ds_map_find_value(m, w) + 1);"
      " w = 'x'; if (ds_map_exists(m, w)) { ds_map_add(m, w, 'second'); r += ds_map_find_value(m, w); }"
      " if (ds_map_exists(m, w)) { t = w == 'x'; r += ds_map_find_value(m, t); ds_map_replace(m, t, 'uno'); }"
      " if (ds_map_exists(m + 0.4, w)) ds_map_replace(m - 0.4, w, ds_map_find_value(m + 0.4, w) + 'z');"
      " if (ds_map_exists(m + 10000000000, w)) r += 'no'; ds_map_replace(-1, w, 0);"
      " return r + string(ds_map_find_value(m - 10000000000, w)) + ds_map_find_value(m, w)",
  };
  for (const char* text : programs) {
    std::unique_ptr<CCode> code = CCode::Create(text, false);
    // The programs meant to fail do so while running. One that did not compile would leave nothing
    // to compare, so the test stops there.
    ASSERT_TRUE(code->Compile()) << text << ": " << ErrorChannel.ErrorText;
    std::string outcome[2];
    for (int way = 0; way < 2; ++way) {
      // Both ways must start from empty tables and a new world: structures left by the first run
      // would shift the ids of the second and show up as a false difference.
      Clean();
      CTestWorld world;
      CInstance* self = world.Add(0);
      // Both messages go into the outcome, so text left from an earlier program or run has to be
      // cleared.
      ErrorChannel.ErrorLast.clear();
      ErrorChannel.ErrorText.clear();
      RValue result;
      const bool ok = way == 0 ? ExecuteCode(self, self, *code, result) : ExecuteCodeByGeneralRules(self, self, *code, result);
      // Gathers success, result, messages and all six tables into one text, so a single comparison
      // covers them and a failure prints both sides.
      outcome[way] = std::to_string(ok) + " " + std::to_string(result.kind) + "/" + std::to_string(result.real) + "/" +
                     result.str + " " + ErrorChannel.ErrorText + " " + ErrorChannel.ErrorLast + " " +
                     Written(DataStructures.DsStacks) + Written(DataStructures.DsQueues) +
                     Written(DataStructures.DsLists) + Written(DataStructures.DsMaps) +
                     Written(DataStructures.DsPriorities) + Written(DataStructures.DsGrids);
    }
    // Checks just that the two ways agree. Whether the shared result is right rests on the tests
    // above, which call the handlers directly.
    EXPECT_EQ(outcome[0], outcome[1]) << text;
  }
  std::string all;
  for (const char* text : programs) all += text;
  // Guards the list of programs: a ds_ built-in that gains an in-place form fails here until some
  // program calls it. The bracket after the name keeps a longer name with the same beginning from
  // counting as a call.
  for (const RBuiltinFunction& record : BuiltinFunctions()) {
    if (record.in_place && record.name.starts_with("ds_")) {
      EXPECT_NE(all.find(record.name + "("), std::string::npos) << record.name << " is called in no program";
    }
  }
}

}  // namespace
}  // namespace qv::test
