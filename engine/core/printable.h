// Text from outside (a file's bytes, a name in it, an argument) made fit for a message: valid UTF-8
// stays as it is, while a byte that is not (a broken or cut sequence, a stray continuation byte) and
// every control character, which a terminal would act on, are written as \xHH.
//
//   std::fprintf(stderr, "%s\n", engine::printable(message).c_str());
#pragma once

#include <string>
#include <string_view>

namespace engine {

std::string printable(std::string_view text);

}  // namespace engine
