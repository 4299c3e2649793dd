// Loading and saving a 10,000-section INI and a 50,000-line text file,
// against a plain read and write of the same bytes.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "platform/IniFile.h"
#include "platform/StringList.h"
#include "platform/TextFile.h"
#include "BenchClock.h"

#include "BenchTable.h"
#include "Stats.h"

namespace {

using namespace kq;

// Median wall time of `runs` calls, after one unmeasured call.
double Median(int runs, const std::function<bool()>& f) {
  f();
  std::vector<double> t;
  for (int i = 0; i < runs; ++i) {
    const double s = NowMs();
    // One failed run makes the whole result -1 instead of a median; main tests for that sign
    // before it picks the exit code.
    if (!f()) return -1;
    t.push_back(NowMs() - s);
  }
  // The leading :: is needed: inside this namespace the two-argument Median hides the global one
  // that takes the samples.
  return ::Median(std::move(t));
}

// An INI laid out like the settings catalogue: four keys per section.
IniFile MakeIni(int sections) {
  IniFile ini;
  ini.SetEncoding(TextEncoding::Utf16LE);
  for (int i = 0; i < sections; ++i) {
    const std::wstring s = L"Section.Key" + std::to_wstring(i);
    // Every third section, from 0 on, gets the string type: i = 3 gives WRITESTRING, i = 4 gives
    // WRITEINTEGER.
    ini.WriteString(s, L"Type", i % 3 ? L"WRITEINTEGER" : L"WRITESTRING");
    ini.WriteString(s, L"Value", std::to_wstring(i * 7));
    ini.WriteString(s, L"UserFilter", std::to_wstring(i % 4 + 1));
    ini.WriteString(s, L"Note", L"\u041F\u0440\u0438\u043C\u0435\u0440 " + std::to_wstring(i));
  }
  return ini;
}

StringList MakeLines(int lines) {
  StringList l;
  l.SetEncoding(TextEncoding::Utf8Bom);
  for (int i = 0; i < lines; ++i)
    l.Add(L"C:\\Media\\Folder " + std::to_wstring(i % 97) + L"\\File \u00E9\u00E8 " + std::to_wstring(i) + L".mkv");
  return l;
}

// Both times are medians in milliseconds, or -1 where a run failed.
struct Row {
  const char* what;
  double plain, ours;
};

// A plain time of zero or -1 prints a ratio of 0.00 rather than dividing by it.
void Print(const char* title, size_t bytes, const Row& load, const Row& save) {
  std::printf("%s (%zu bytes):\n", title, bytes);
  for (const Row& r : {load, save})
    std::printf("  %-5s %8.2f ms   plain %8.2f ms   ratio %6.2f\n", r.what, r.ours, r.plain,
                r.plain > 0 ? r.ours / r.plain : 0.0);
}

}  // namespace

int main(int argc, char** argv) {
  // Text that is not a number reads as 0 and is raised to 1, so there is at least one sample.
  const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 9;
  wchar_t tmp[MAX_PATH];
  GetTempPathW(MAX_PATH, tmp);
  // GetTempPathW ends its path with a backslash, so the folder name is appended directly.
  const std::wstring dir = std::wstring(tmp) + L"kq_platform_bench\\";
  // The result is not checked because the folder may already exist; if it cannot be made, the
  // first save below ends the program.
  CreateDirectoryW(dir.c_str(), nullptr);
  const std::wstring iniPath = dir + L"bench.ini", iniOut = dir + L"bench_out.ini";
  const std::wstring txtPath = dir + L"bench.txt", txtOut = dir + L"bench_out.txt";

  // INI: UTF-16LE, 10,000 sections.
  const IniFile ini = MakeIni(10000);
  if (!ini.SaveToFile(iniPath)) return 1;
  std::string iniBytes;
  ReadFileBytes(iniPath, iniBytes);
  std::string scratch;
  const Row iniLoad{"load", Median(runs, [&] { return ReadFileBytes(iniPath, scratch); }),
                    Median(runs, [&] {
                      // A new object for each run keeps earlier sections out of the count. Its
                      // destruction falls inside the timed call too.
                      IniFile in;
                      return in.LoadFromFile(iniPath) && in.Sections().size() == 10000;
                    })};
  // Filled outside the clock, so the save figure holds no parsing.
  IniFile loaded;
  loaded.LoadFromFile(iniPath);
  // Both savers write the same path, so after the unmeasured call each timed run replaces an
  // existing file.
  const Row iniSave{"save", Median(runs, [&] { return WriteFileBytes(iniOut, iniBytes); }),
                    Median(runs, [&] { return loaded.SaveToFile(iniOut); })};

  // Text: UTF-8 with byte-order mark, 50,000 lines.
  const StringList lines = MakeLines(50000);
  if (!lines.SaveToFile(txtPath)) return 1;
  std::string txtBytes;
  ReadFileBytes(txtPath, txtBytes);
  const Row txtLoad{"load", Median(runs, [&] { return ReadFileBytes(txtPath, scratch); }),
                    Median(runs, [&] {
                      StringList in;
                      return in.LoadFromFile(txtPath) && in.Count() == 50000;
                    })};
  StringList loadedLines;
  loadedLines.LoadFromFile(txtPath);
  const Row txtSave{"save", Median(runs, [&] { return WriteFileBytes(txtOut, txtBytes); }),
                    Median(runs, [&] { return loadedLines.SaveToFile(txtOut); })};

  std::printf("platform text files, median of %d runs under Wine (plain = the same bytes read or written whole):\n", runs);
  Print("INI, 10,000 sections x 4 keys, UTF-16LE", iniBytes.size(), iniLoad, iniSave);
  Print("text, 50,000 lines, UTF-8 with BOM", txtBytes.size(), txtLoad, txtSave);

  BenchRow("INI 10,000 sections load vs whole read", iniLoad.ours, iniLoad.plain, "ms", "-");
  BenchRow("INI save vs whole write", iniSave.ours, iniSave.plain, "ms", "-");
  BenchRow("text 50,000 lines load vs whole read", txtLoad.ours, txtLoad.plain, "ms", "-");
  BenchRow("text save vs whole write", txtSave.ours, txtSave.plain, "ms", "-");
  // RemoveDirectoryW removes only an empty folder, so the files go first.
  for (const auto& p : {iniPath, iniOut, txtPath, txtOut}) DeleteFileW(p.c_str());
  RemoveDirectoryW(dir.c_str());
  const bool ok = iniLoad.ours >= 0 && iniSave.ours >= 0 && txtLoad.ours >= 0 && txtSave.ours >= 0;
  if (!ok) std::printf("platform: a load or save failed\n");
  return ok ? 0 : 1;
}
