// What the launcher costs before a module runs: the check of a module file
// (NAVO.RUX, the largest) and a whole launch of the sample module on the
// scripted device (find, check, load, run until its first key, end).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "launcher/elfcheck.h"
#include "launcher/launcher.h"
#include "platform/pc.h"
#include "platform/testing/scripted.h"

namespace {

const std::string kBin = NAVO_BENCH_BIN_DIR;

void BM_CheckModuleFile(benchmark::State& state) {
  int fd = ::open((kBin + "/NAVO.RUX").c_str(), O_RDONLY);
  if (fd < 0) {
    state.SkipWithError("NAVO.RUX is not built");
    return;
  }
  struct stat st;
  ::fstat(fd, &st);
  auto read = [fd](uint64_t off, void* buf, size_t n) {
    return ::pread(fd, buf, n, static_cast<off_t>(off)) == static_cast<ssize_t>(n);
  };
  for (auto _ : state) {
    launcher::ElfFacts f = launcher::inspectModule(read, static_cast<uint64_t>(st.st_size));
    benchmark::DoNotOptimize(f);
  }
  ::close(fd);
}
BENCHMARK(BM_CheckModuleFile);

void BM_LaunchSample(benchmark::State& state) {
  for (auto _ : state) {
    pc::ScriptedDevice device;
    device.type(pc::keys::kReturn);
    pc::Pc machine(device);
    launcher::OneScreen one(machine);
    int status = -1;
    try {
      launcher::runLauncher(one, "sample", {kBin});
    } catch (const pc::ProgramExit& e) {
      status = e.status;
    }
    if (status != 0) state.SkipWithError("the sample did not run");
  }
}
BENCHMARK(BM_LaunchSample);

}  // namespace

BENCHMARK_MAIN();
