#pragma once
// What the sound server's null sink plays, as the tests hear it: Wine starts
// Unix programs too, so PulseAudio's own recorder does the listening.
#include <cstdint>
#include <string>
#include <vector>

namespace kq::test {

// Starts a shell command line outside Wine. Wine gives no usable handle for
// a Unix process: the caller waits for a file the command makes.
bool StartUnixShell(const std::string& line);

// `seconds` of the null sink's monitor, 16-bit stereo samples at 44.1 kHz;
// empty when nothing could be recorded. The recording ends by its length, not
// by the clock: on a loaded machine the recorder may take seconds to start.
std::vector<int16_t> RecordNullSink(int seconds);

// The same recording running while the test goes on.
class NullSinkRecording {
 public:
  explicit NullSinkRecording(int seconds);
  // The first samples have reached the file: from now on nothing is missed.
  bool Running() const;
  // Waits for the recording's end.
  std::vector<int16_t> Finish();

 private:
  int seconds_;
  std::string base_;
  bool started_ = false;
};

// The root mean square of the samples, in decibels below full scale; -200
// for silence.
double LevelDbfs(const std::vector<int16_t>& samples);
// The tone's pitch in Hz from the periods between rising zero crossings of
// the left channel (silence around or inside the tone is left out).
double ToneHz(const std::vector<int16_t>& stereo);

}  // namespace kq::test
