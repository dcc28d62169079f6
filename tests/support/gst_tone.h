// Test files made with GStreamer's own elements: tenths of a second of a test
// tone, encoded by the given element description into a file.
#pragma once
#include <gst/gst.h>

#include <string>

namespace tone {

inline const std::string kMp3Encoder = "lamemp3enc target=bitrate cbr=true bitrate=128";
inline const std::string kWaveEncoder = "wavenc";

inline bool Encode(const std::string& encoder, const std::string& path, int tenths) {
  const std::string description = "audiotestsrc num-buffers=" + std::to_string(tenths) +
                                  " samplesperbuffer=4410 ! audio/x-raw,rate=44100,channels=2 ! audioconvert ! " +
                                  encoder + " ! filesink location=\"" + path + "\"";
  GError* error = nullptr;
  GstElement* pipeline = gst_parse_launch(description.c_str(), &error);
  if (error) g_error_free(error);
  if (!pipeline) return false;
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

}  // namespace tone
