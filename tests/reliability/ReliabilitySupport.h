#pragma once
// Fixtures of the reliability tests: a base show of four pictures in three
// formats, and the checks every run of a damaged show must pass.

#include <set>
#include <string>
#include <vector>

#include "tests/support/Packages.h"
#include "tests/support/Pictures.h"
#include "tests/support/Sandbox.h"
#include "tests/support/Sounds.h"
#include "tests/support/Tool.h"
#include "tests/support/linux/LibraryEncoders.h"

namespace ls::test {

// A sandbox with a sentinel folder beside its temporary folder, and the
// checks that a show run left nothing behind.
class ReliabilitySandbox : public Sandbox {
 public:
  ReliabilitySandbox();
  // The base project: picture 0 JPEG, 1 bitmap with a sound, 2 GIF, 3 JPEG,
  // one music track; `picture2` replaces picture 2's file when not empty.
  std::string Project(const std::string& picture2 = "") const;
  // Runs `simulate` (bounded by a timeout) and checks: exit 0, trace from
  // `start` to `end` with workdir_removed true, every picture of `shown`
  // has a slide, every one of `skipped` has a skip and no slide, the
  // temporary folder is empty and the sentinel untouched afterwards.
  std::vector<TraceEvent> RunDamaged(const std::string& file, const std::set<int>& shown,
                                     const std::set<int>& skipped, int seconds = 20) const;
  // True when the temporary folder holds nothing and the sentinel is as made.
  void ExpectNothingLeft() const;

 private:
  std::string sentinel_;
};

}  // namespace ls::test
