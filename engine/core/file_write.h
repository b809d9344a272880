// Writing a whole file named from outside (a level the editor saves) so that it is never half written:
// the text goes to a new file beside it, reaches the disk, and only then takes the name. A name that
// stands for a folder, a device, a pipe or a socket is refused; a link is written through to its file.
//
//   std::string why;
//   if (!engine::writeFileAtomically("data/levels/level_02.json", text, why)) report(why);
#pragma once

#include <string>
#include <string_view>

namespace engine {

// False with `why` set ("is a folder", "cannot be written (Permission denied)") when nothing was replaced.
bool writeFileAtomically(const std::string& path, std::string_view text, std::string& why);

}  // namespace engine
