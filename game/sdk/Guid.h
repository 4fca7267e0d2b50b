// Fresh random identifiers for native callbacks: 32 lowercase hexadecimal digits.
#pragma once

#include <string>

namespace TJ {

class Guid {
 public:
  // A random (version 4) identifier without separators. Drawn from a generator of its own,
  // so identifiers never disturb the run's seeded random sequence.
  static std::string New();
};

}  // namespace TJ
