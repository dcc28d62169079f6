// orvane-inspect tags FILE [--picture OUT] [--fast 0|1]: the tags the program reads
// from a music file, and optionally its embedded picture written to OUT.
// FILE and OUT are host paths. Without --device-root the device root is "/" and
// a host path is its own device path; with --device-root DIR they must lie in DIR.

#include <string>

#include "library/tags.h"
#include "platform/files.h"
#include "tools/inspect/inspect.h"

namespace {

int RunTags(const InspectArgs& args) {
  if (args.positional.size() != 1) {
    return InspectError("usage: tags FILE [--picture OUT] [--fast 0|1]", 2);
  }
  std::u16string file, picture;
  if (!InspectInputFile(args.positional[0], &file)) return 1;
  if (args.Has("picture") && !InspectOutputFile(args.Get("picture"), &picture)) return 1;
  TagInfo info = {};
  const bool fast = args.GetInt("fast", 1) != 0;
  const bool ok = ReadTags(file.c_str(), &info, fast, picture.empty() ? nullptr : picture.c_str());
  JsonLine()
      .AddBool("ok", ok)
      .Add("title", std::u16string(info.title))
      .Add("artist", std::u16string(info.artist))
      .Add("album", std::u16string(info.album))
      .Add("year", int64_t(info.year))
      .Add("track", int64_t(info.track))
      .Print();
  return 0;
}

}  // namespace

ORVANE_INSPECT_COMMAND("tags", "picture:1 fast:1",
                       "FILE [--picture OUT] [--fast 0|1]  (host paths; device root \"/\" unless --device-root DIR)",
                       RunTags);
