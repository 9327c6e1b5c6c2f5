// Entry point: the lock that keeps to one copy of the game a folder, the
// window, then the whole start-up inside the application object, then the
// message loop; at its end everything shuts down in the reverse order, the
// window last.
#include "game/app/MainWindow.h"
#include "game/app/YourView.h"
#include "platform/CodePage.h"
#include "platform/InstanceLock.h"
#include "platform/MessageBox.h"
#include "platform/Paths.h"

#include <OgreException.h>
#include <OgreLogManager.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <string>

namespace {

// Held while the game runs: the first copy in a working folder holds it.
const char* const kLockFile = "yvek.lock";

// An engine's text as the game's text (GBK) for its box: the engine's own
// texts and paths are UTF-8; a text that is not UTF-8 holds a name from the
// game's data, GBK already, and goes as it is.
std::string EngineTextForBox(const std::string& text) {
  return platform::IsUtf8(text) ? platform::Utf8ToGbk(text) : text;
}

// Runs a stage of the game; an exception that escapes it is reported (its
// box, on the standard error and in the engine log) and gives false.
template <typename Stage>
bool RunReported(Stage stage) {
  try {
    stage();
    return true;
  } catch (const Ogre::Exception& e) {
    platform::ShowMessageBox(EngineTextForBox(e.getFullDescription()), "Error");
  } catch (const std::exception& e) {
    platform::ShowMessageBox(EngineTextForBox(e.what()), "Error");
  }
  return false;
}

}  // namespace

int main() {
  // The game's boxes are windows a player sees and closes (where there is a
  // display), as well as lines on the standard error and in the log.
  platform::SetMessageBoxWindows(true);
  // One copy of the game per working folder: a second one would write the
  // player list, the records and the engine log over the first one's. This
  // comes before anything is read or written (the engine log too, so the box
  // goes to its window and the standard error alone), and the lock is held
  // until the end.
  platform::InstanceLock lock;
  switch (lock.Take(kLockFile)) {
    case platform::InstanceLock::State::Held:
      break;
    case platform::InstanceLock::State::HeldElsewhere:
      platform::ShowMessageBox("游戏已经在这个文件夹中运行，不能再启动一份", kGameTitle);
      return 1;
    case platform::InstanceLock::State::Unavailable:
      std::fprintf(stderr, "Cannot lock %s (%s): a second copy of the game in this folder will not be stopped\n",
                   kLockFile, platform::LastErrorText().c_str());
      break;
  }
  SetAppInstance(platform::GetProgramInstance());
  // Mesa's software renderer starts a drawing thread per core, and on a
  // many-core machine their hand-offs cost more than they save for our
  // small window; two are plenty. (Graphics hardware ignores this.)
  setenv("LP_NUM_THREADS", "2", 0);
  if (!CreateMainWindow()) {
    platform::ShowMessageBox("不能启动应用程序", "Error");
    // Departs from the plain rule (a start without its window returns 0): a start that failed reports failure.
    return 1;
  }
  // From here on a box's text goes to the engine log too.
  platform::SetMessageBoxSink([](const std::string& line) {
    if (Ogre::LogManager* logs = Ogre::LogManager::getSingletonPtr()) logs->logMessage(line, Ogre::LML_CRITICAL);
  });
  std::unique_ptr<CYourView> view;
  // Departs from letting a start-up exception escape: the player is told why, and the game ends with a failure code.
  if (!RunReported([&] { view.reset(new CYourView()); })) return 1;
  int exitCode = 0;
  // A frame that throws is reported in the same way and ends the game.
  if (!RunReported([&] { exitCode = RunMessageLoop(); })) exitCode = 1;
  // Departs from tearing nothing down: all is closed in order, the window last, so the sound device and logs close.
  view.reset();
  platform::CloseAppWindow();
  return exitCode;
}
