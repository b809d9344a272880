// Parameterised tests print their case by its name (in ctest's list and in a failure) instead of its
// bytes: a test file takes this into the namespace of its case types with `using test_names::PrintTo;`.
// A case with a `name` prints it, else one with a `what`; other cases write a PrintTo of their own.
#pragma once

#include <ostream>

namespace test_names {

template <class Case>
concept Named = requires(const Case& c, std::ostream& os) { os << c.name; };
template <class Case>
concept Described = requires(const Case& c, std::ostream& os) { os << c.what; };

template <Named Case>
void PrintTo(const Case& c, std::ostream* os) {
  *os << c.name;
}

template <Described Case>
  requires(!Named<Case>)
void PrintTo(const Case& c, std::ostream* os) {
  *os << c.what;
}

}  // namespace test_names
