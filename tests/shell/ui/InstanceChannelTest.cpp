// The hand-over on real local sockets: a running instance serves from its
// own thread, as another process would, while the test starts.
#include "shell/startup/InstanceChannel.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>
#include <filesystem>
#include <mutex>

#include "../FakeInstanceFrame.h"

namespace tavelmir {
namespace {


// One instance's server on a thread of its own.
class TServedInstance {
 public:
  // The server is built here, moved to Thread, and then told to listen by a blocking queued call
  // that runs over there. Thread has to be started before that call, or it would wait for ever.
  // When the constructor returns, Listen has run, so a test can connect at once. The handler holds
  // frame by reference, so the frame must be declared before this object and outlive it.
  TServedInstance(const std::string& folder, TFakeInstanceFrame& frame) {
    Server = new TInstanceServer(folder, [&frame](const TInstanceRequest& r) { return AnswerInstanceRequest(frame, r); });
    Server->moveToThread(&Thread);
    Thread.start();
    QMetaObject::invokeMethod(Server, [this] { Server->Listen(); }, Qt::BlockingQueuedConnection);
  }
  ~TServedInstance() {
    // A QObject has to be deleted on the thread it lives in, so the deletion is sent there and
    // waited for. It must come before quit, because a stopped event loop would no longer run the
    // call. The wait matters too: a QThread destroyed while running aborts the program.
    QMetaObject::invokeMethod(Server, [this] { delete Server; }, Qt::BlockingQueuedConnection);
    Thread.quit();
    Thread.wait();
  }
  const std::string& Path() const { return Server->SocketPath(); }

 private:
  QThread Thread;
  TInstanceServer* Server;
};

class InstanceChannelTest : public ::testing::Test {
 protected:
  std::filesystem::path Base = std::filesystem::temp_directory_path() / ("tv-channel-" + std::to_string(::getpid()));
  std::string Folder;
  void SetUp() override {
    std::filesystem::remove_all(Base);
    std::filesystem::create_directories(Base);
    ::chmod(Base.c_str(), 0700);
    // Only Base is created here, so the instance folder itself is left to the code under test. The
    // closing slash lets a test append a socket name directly, as in Folder + "1.sock".
    Folder = (Base / "Tavelmir-1.x Marivane-:9").string() + "/";
  }
  void TearDown() override { std::filesystem::remove_all(Base); }
  // Relative names are meant to be resolved against CurrentFolder: "a.rtf" reaches the frame as
  // "/home/u/docs/a.rtf".
  THandOverRequest Open(std::vector<std::string> files) {
    THandOverRequest r;
    r.StartupFileMode = 1;
    r.Files = std::move(files);
    r.CurrentFolder = "/home/u/docs";
    return r;
  }
};

TEST_F(InstanceChannelTest, FilesArriveWholeAtTheRunningInstance) {
  TFakeInstanceFrame frame;
  TServedInstance instance(Folder, frame);
  TSocketInstanceDirectory directory(Folder);
  // At 304 characters the name would show any cut made on the way.
  const std::string longName = std::string(300, 'x') + ".rtf";
  EXPECT_TRUE(HandOverToRunningInstance(directory, Open({"a.rtf", longName})));
  EXPECT_EQ(frame.Files(), (std::vector<std::string>{"/home/u/docs/a.rtf", "/home/u/docs/" + longName}));

  struct stat info {};
  ASSERT_EQ(::stat(Folder.c_str(), &info), 0);
  // SetUp did not make this folder, so its mode comes from the channel code.
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  ASSERT_EQ(::stat(instance.Path().c_str(), &info), 0);
  EXPECT_TRUE(S_ISSOCK(info.st_mode));
  // The mask 0077 keeps the bits of the group and of others; the owner's bits are left open.
  EXPECT_EQ(info.st_mode & 0077, 0u);
}

TEST_F(InstanceChannelTest, TheStarterGoesAloneWhenTheInstanceCannotTakeThem) {
  // Each row departs from an accepting frame in one point, so a refusal can be put down to that
  // point.
  struct TCase {
    const char* What;
    bool Enabled;
    int Documents;
    std::string Session;
  } cases[] = {{"a modal dialog", false, 0, ""}, {"50 documents", true, 50, ""}, {"another session", true, 0, "other"}};
  for (const TCase& c : cases) {
    TFakeInstanceFrame frame;
    frame.Enabled = c.Enabled;
    frame.Documents = c.Documents;
    frame.Session = c.Session;
    // Declared after frame, the instance goes first at the end of each turn, and its server is
    // gone before the next one listens in the same folder.
    TServedInstance instance(Folder, frame);
    TSocketInstanceDirectory directory(Folder);
    EXPECT_FALSE(HandOverToRunningInstance(directory, Open({"/a.rtf"}))) << c.What;
    EXPECT_TRUE(frame.Files().empty()) << c.What;
  }
}

TEST_F(InstanceChannelTest, AHungInstanceIsLeftAfterTheTimeOut) {
  // No TInstanceServer runs in this test, so the folder must be made here before a socket can be
  // bound in it.
  EnsurePrivateInstanceFolder(Folder);
  // Accepts connections but never answers: nothing runs its event loop.
  QLocalServer hung;
  ASSERT_TRUE(hung.listen(QString::fromStdString(Folder + "1.sock")));
  TSocketInstanceDirectory directory(Folder, 300);
  QElapsedTimer clock;
  clock.start();
  EXPECT_FALSE(HandOverToRunningInstance(directory, Open({"/a.rtf"})));
  // The limit is in milliseconds and far above the 300 given to the directory, so a slow machine
  // still passes while an endless wait does not.
  EXPECT_LT(clock.elapsed(), 5000);
}

TEST_F(InstanceChannelTest, DeadSocketsAreRemoved) {
  EnsurePrivateInstanceFolder(Folder);
  const std::string dead = Folder + "2.sock";
  // Binding creates the socket's file and closing the descriptor does not remove it, which leaves
  // what a crashed instance would leave.
  int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::snprintf(address.sun_path, sizeof address.sun_path, "%s", dead.c_str());
  ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ::close(fd);  // bound, never listened: connecting is refused
  TSocketInstanceDirectory directory(Folder, 300);
  // The listing must come before the check on the file, since looking for instances is what clears
  // the dead one.
  EXPECT_TRUE(directory.Instances().empty());
  EXPECT_FALSE(std::filesystem::exists(dead));
}

// A raw request and whatever comes back before the server closes.
QByteArray Exchange(const std::string& path, const QByteArray& bytes) {
  QLocalSocket socket;
  socket.connectToServer(QString::fromStdString(path));
  // The text differs from an empty answer, so a failed connection cannot pass for a refusal.
  if (!socket.waitForConnected(1000)) return "no connection";
  socket.write(bytes);
  socket.waitForBytesWritten(1000);
  QByteArray answer;
  while (socket.state() == QLocalSocket::ConnectedState && socket.waitForReadyRead(1000)) answer += socket.readAll();
  // Bytes that came in just before the server closed may still be buffered when the loop ends.
  answer += socket.readAll();
  return answer;
}

TEST_F(InstanceChannelTest, OversizedAndUnknownRequestsAreRefusedUnanswered) {
  TFakeInstanceFrame frame;
  TServedInstance instance(Folder, frame);
  // The valid request goes first: its answer proves that the raw exchange works, so the empty
  // results below mean refusals.
  const QByteArray good = QByteArray::fromStdString(EncodeInstanceRequest({irCanTakeDocuments, ""}));
  EXPECT_EQ(Exchange(instance.Path(), good), QByteArray::fromStdString(EncodeInstanceAnswer(1)));
  EXPECT_EQ(Exchange(instance.Path(), QByteArray::fromStdString(EncodeInstanceRequest({77, ""}))), QByteArray());
  // The length is given because the literal starts with a zero byte; without it the array would
  // end there and be empty.
  QByteArray huge("\x00\x10\x00\x01\x03", 5);
  huge += QByteArray(1000, 'a');
  EXPECT_EQ(Exchange(instance.Path(), huge), QByteArray());
  EXPECT_TRUE(frame.Files().empty());
}

}  // namespace
}  // namespace tavelmir
