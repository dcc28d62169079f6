// Test files made with GStreamer's own elements: tenths of a second of a test
// tone, encoded by the given element description into a file.
#pragma once
#include <gst/gst.h>

#include <string>

namespace tone {

inline const std::string kMp3Encoder = "lamemp3enc target=bitrate cbr=true bitrate=128";
inline const std::string kWaveEncoder = "wavenc";

// Plays a pipeline to its end (end of stream, an error, or 20 seconds) and frees it.
inline bool RunToEnd(GstElement* pipeline) {
  gst_element_set_state(pipeline, GST_STATE_PLAYING);
  GstBus* bus = gst_element_get_bus(pipeline);
  GstMessage* end = gst_bus_timed_pop_filtered(bus, 20 * GST_SECOND,
                                               static_cast<GstMessageType>(GST_MESSAGE_EOS | GST_MESSAGE_ERROR));
  const bool ok = end && GST_MESSAGE_TYPE(end) == GST_MESSAGE_EOS;
  if (end) gst_message_unref(end);
  gst_object_unref(bus);
  gst_element_set_state(pipeline, GST_STATE_NULL);
  gst_object_unref(pipeline);
  return ok;
}

// Runs a whole pipeline description to its end.
inline bool Launch(const std::string& description) {
  GError* error = nullptr;
  GstElement* pipeline = gst_parse_launch(description.c_str(), &error);
  if (error) g_error_free(error);
  return pipeline && RunToEnd(pipeline);
}

inline bool Encode(const std::string& encoder, const std::string& path, int tenths) {
  return Launch("audiotestsrc num-buffers=" + std::to_string(tenths) +
                " samplesperbuffer=4410 ! audio/x-raw,rate=44100,channels=2 ! audioconvert ! " + encoder +
                " ! filesink location=\"" + path + "\"");
}

// A small JPEG picture (a cover).
inline bool Picture(const std::string& path) {
  return Launch("videotestsrc num-buffers=1 ! video/x-raw,width=64,height=64 ! jpegenc ! filesink location=\"" + path +
                "\"");
}

}  // namespace tone
