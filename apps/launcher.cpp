// launcher NAME: runs the module NAME.RUX. The launcher's own messages go to
// the console; a module gets the device that fits its kind, opened only once
// the module has passed every check.
#include "launcher/launcher.h"

#include <cstdio>
#include <memory>
#include <string>

#include "platform/graphics.h"
#include "platform/messages.h"
#include "platform/pc.h"
#include "platform/run/program.h"

namespace {

constexpr const char* kName = "launcher";

// Opens the display late: the constructor copies the options, and a device is opened at the first
// console() or forModule() call, so help and option errors need no display. At most one device is
// open at a time.
class AppScreens : public launcher::Screens {
 public:
  explicit AppScreens(const pc::Options& o) : options_(o) {}
  ~AppScreens() override { close(); }

  pc::Machine& console() override {
    if (!machine_) open(false);
    return *machine_;
  }
  // Keeps the open machine when its kind already fits; otherwise replaces it, and references
  // returned earlier no longer hold.
  pc::Machine& forModule(bool fullScreen) override {
    if (machine_ && fullScreen == fullScreen_) return *machine_;
    close();
    open(fullScreen);
    return *machine_;
  }

  // Shows the last screen and gives the display back as it was found.
  void close() {
    // The last picture is presented before the machine goes, and the machine goes before the
    // device it was built on. A second call finds both pointers null and does nothing.
    if (machine_) machine_->present();
    machine_.reset();
    if (device_) device_->restore();
    device_.reset();
  }

 private:
  void open(bool fullScreen) {
    std::string why;
    device_ = pc::openDevice(options_, fullScreen, &why);
    if (!device_) {
      std::fprintf(stderr, "%s: %s\n", kName, why.c_str());
      // endProgram must not return here, since the lines below dereference device_, which is null.
      pc::endProgram(2);
    }
    fullScreen_ = fullScreen;
    machine_ = std::make_unique<pc::Pc>(*device_);
    if (const pc::Adapter* a = pc::findAdapter(options_.adapter)) machine_->setAdapter(*a);
  }

  pc::Options options_;
  std::unique_ptr<pc::Device> device_;
  std::unique_ptr<pc::Pc> machine_;
  bool fullScreen_ = false;
};

// argv[0] is the fallback where no path of the running program is found; a null argv[0] gives an
// empty string.
std::string executablePath(const char* argv0) {
  std::string path = pc::runningProgramPath();
  return !path.empty() ? path : argv0 ? argv0 : "";
}

const pc::ProgramInfo kInfo = {
    kName, N_("NAME"),
    N_("Runs the module NAME.RUX (\".RUX\" is added when NAME has no extension).\n"
       "NAME is put in capitals and cut to 12 characters. A NAME without a folder\n"
       "that is not in the current folder is looked for among the toolkit's own\n"
       "modules (NAVO, KEYCARDS, INDEXER, DRAWDEMO, GRAFIND). The module takes the\n"
       "launcher's place and gets no arguments.\n"
       "\n"
       "Arguments:\n"
       "  NAME             the module file, a folder part allowed\n"
       "\n"
       "Keys: those of the module; after an error message, Return ends the launcher.\n"
       "\n"
       "Exit status: the module's own; 1 after an error message; 70 when the module\n"
       "breaks down; 2 when the options are wrong or no display can be opened."),
    false};

}  // namespace

int main(int argc, char** argv) {
  pc::Options o = pc::parseOptions(argc, argv);
  // An option error is looked at before --help and --version, so a command line that has both ends
  // with status 2.
  if (!o.error.empty()) {
    std::fprintf(stderr, pc::tr("%s: %s\nTry '%s --help'.\n"), kName, o.error.c_str(), kName);
    return 2;
  }
  if (o.help) {
    pc::printHelp(kInfo);
    return 0;
  }
  if (o.version) {
    std::fputs(pc::versionLine(kName).c_str(), stdout);
    return 0;
  }
  int status = 0;
  AppScreens screens(o);
  try {
    status =
        launcher::runLauncher(screens, o.tail, launcher::moduleFolders(executablePath(argv[0])));
  } catch (const pc::ProgramExit& e) {
    // A ProgramExit thrown while the launcher or its module runs carries the exit status; catching
    // it here lets the display still be closed below.
    status = e.status;
  }
  screens.close();
  return status;
}
