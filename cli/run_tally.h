// How a run of many maps went, told in one line at its end, so that a run
// over a whole archive shows what failed and how often.
#ifndef QUARVEL_CLI_RUN_TALLY_H_
#define QUARVEL_CLI_RUN_TALLY_H_

#include <map>
#include <string>
#include <string_view>

namespace quarvel::cli {

// The kind of a failure: its reason without the name or value it quotes,
// "mission file not found" for "mission file not found: m7.missphere".
[[nodiscard]] std::string FailureKind(std::string_view reason);

class RunTally {
 public:
  void Converted() { ++converted_; }
  void Failed(std::string_view reason) { ++failed_[FailureKind(reason)]; }
  // A Homeworld 2 script met among the maps: neither converted nor failed.
  void Skipped() { ++skipped_; }
  // The pack's list was not saved: the maps converted are in no list that
  // the lobby reads. Its failure is counted on its own.
  void ListNotSaved() { list_not_saved_ = true; }

  // "12 maps converted, 3 failed: 2 more than six mothership spheres, 1
  // mission file not found"; the most frequent reason first. Skipped
  // scripts, when there are any, are counted before the failures. Maps of
  // a pack whose list was not saved are "converted, none listed (the pack's
  // list was not saved)".
  [[nodiscard]] std::string Line() const;

 private:
  int converted_ = 0;
  int skipped_ = 0;
  bool list_not_saved_ = false;
  std::map<std::string, int> failed_;
};

}  // namespace quarvel::cli

#endif  // QUARVEL_CLI_RUN_TALLY_H_
