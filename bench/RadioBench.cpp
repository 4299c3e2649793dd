// Parses a 70,000-entry stream directory listing (UTF-8, a few accented
// names, as the directory serves it) the way the radio window does: the
// code-page guess, the XML model, the filters. Goal: under a second.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "online/IcecastDirectory.h"

#include "BenchTable.h"

namespace {

// Builds the whole listing in memory from the index alone, so each call with the same count gives
// the same bytes.
std::string MakeListing(int entries) {
  std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<directory>\n";
  for (int i = 0; i < entries; ++i) {
    const std::string n = std::to_string(i);
    // The two escaped bytes are one accented letter in UTF-8, and the space after them ends the
    // hex escape. The ampersand is written as an entity to keep the XML well formed.
    xml += "<entry>\n<server_name>Radio Caf\xC3\xA9 &amp; Friends " + n + "</server_name>\n";
    xml += "<listen_url>http://stream" + std::to_string(i % 97) + ".example.net:8000/live" + n + "</listen_url>\n";
    xml += "<server_type>" + std::string(i % 3 ? "audio/mpeg" : "application/ogg") + "</server_type>\n";
    // Cycles through twelve rates from 32 to 384: entry 11 gets 32 + 11 * 32 = 384, and entry 12
    // is back at 32.
    xml += "<bitrate>" + std::to_string(32 + (i % 12) * 32) + "</bitrate>\n";
    xml += "<channels>2</channels>\n<samplerate>44100</samplerate>\n";
    xml += "<genre>rock pop alternative " + n + "</genre>\n";
    xml += "<current_song>Artist " + n + " - Title of the song</current_song>\n</entry>\n";
  }
  xml += "</directory>\n";
  return xml;
}

}  // namespace

int main(int argc, char** argv) {
  // Text that is not a number reads as 0 and is raised to 1, so at least one run is timed.
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  const std::string listing = MakeListing(70000);
  double best = 1e300;
  size_t kept = 0;
  for (int r = 0; r < runs; ++r) {
    const auto t0 = std::chrono::steady_clock::now();
    // A fresh result for each run, so nothing carries over from the last; its destruction falls
    // outside the measured time.
    kq::TDirectoryParse out;
    if (!kq::ParseDirectoryBytes(listing, 0x09, kq::TDirectoryFilter{}, out)) return 1;
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    best = std::min(best, ms);
    kept = out.stations.size();
  }
  std::printf("%zu bytes, %zu stations kept\n", listing.size(), kept);
  BenchRow("radio directory parse, 70000 entries", best, 1000.0, "ms", "below 1000");
  return 0;
}
