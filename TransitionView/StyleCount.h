#pragma once
// How many transition styles there are: numbered 0 (the swap) to
// kStyleCount - 1. The style table has a row for each, and a package's
// settings an enabled flag for each but the swap.

namespace ls {

inline constexpr int kStyleCount = 128;

}  // namespace ls
