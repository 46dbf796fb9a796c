// The check's fixture: three records with a reset (one reset by a routine of its unit,
// one forgotten), one without, and one whose Reset only shows in a comment.
struct RWorld {
  int Count = 0;
  void Reset() { *this = RWorld(); }
};
extern RWorld World;

struct RConstants {
  void Reset();
};
extern RConstants UserConstants;

struct RForgotten {
  std::vector<int> Items;
  void Reset() { Items.clear(); }
};
extern RForgotten Forgotten;

struct RSettings {
  int Speed = 30;  // void Reset() would go here
};
extern RSettings Settings;
