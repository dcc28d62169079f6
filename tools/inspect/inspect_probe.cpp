// orvane-inspect probe FILE: what the media probe learns of a music file (type,
// duration and the first frame). FILE is a host path; without --device-root the
// device root is "/" and the host path is its own device path.

#include <string>

#include "library/media_probe.h"
#include "platform/files.h"
#include "tools/inspect/inspect.h"

namespace {

int RunProbe(const InspectArgs& args) {
  if (args.positional.size() != 1) {
    return InspectError("usage: probe FILE", 2);
  }
  std::u16string file;
  if (!InspectInputFile(args.positional[0], &file)) return 1;
  ProbeLock();
  const bool ok = ProbeOpen(file.c_str());
  const MediaProbe& p = Probe();
  JsonLine()
      .AddBool("ok", ok)
      .Add("type", p.type)
      .Add("duration_ms", ProbeDurationMs())
      .Add("sample_rate", p.sampleRate)
      .Add("total_samples", p.totalSamples)
      .Add("version", p.firstFrame.version)
      .Add("layer", p.firstFrame.layer)
      .Add("bitrate", p.firstFrame.bitrate)
      .Print();
  ProbeClose();
  ProbeUnlock();
  return 0;
}

}  // namespace

ORVANE_INSPECT_COMMAND("probe", "", "FILE  (host path; device root \"/\" unless --device-root DIR)", RunProbe);
