// Downloads over HTTP or HTTPS on a worker thread, which talks to the
// interface only through a worker channel. A dropped transfer resumes at its
// byte with a Range request when the server still reports the same length,
// and starts over with an emptied file when the length changed or the
// server ignores the range. Whatever does not arrive whole is deleted.
#pragma once

#include <cstdint>
#include <string>

#include "foundation/services/WorkerChannel.h"

namespace tavelmir {

enum class TDownloadTrouble : uint8_t { CannotConnect, ConnectionClosed, CannotWrite };
struct TDownloadQuestion {
  TDownloadTrouble Trouble = TDownloadTrouble::CannotConnect;
  std::string Text;  // asked with Retry and Abort
};
enum class TDownloadAnswer : uint8_t { Retry, Abort };
using TDownloadChannel = TWorkerChannel<TDownloadQuestion, TDownloadAnswer>;

struct TDownloadRequest {
  std::string Url;
  std::string LocalFile;
  int64_t LargestSize = 0;  // a longer resource is refused
  // Seconds to wait for a connection, and without a byte before the
  // connection counts as closed.
  long ConnectSeconds = 20;
  long StallSeconds = 30;
  std::string UserAgent;
};

// What the user is told after answering Abort to a connection question.
extern const char* const kUpdateAbortNotice;

struct TDownloadResult {
  bool Complete = false;
  // For the user when the download ended otherwise ("" when the channel
  // was aborted).
  std::string Message;
};

// Fetches one resource into LocalFile (created 0600, never through a link).
// The answer must carry its length. Questions go through the channel; an
// abort of the channel, or the answer Abort, ends the transfer and deletes
// the file.
TDownloadResult DownloadFile(const TDownloadRequest& request, TDownloadChannel& channel);

// The host of an http or https address ("" when there is none).
std::string HostOfAddress(const std::string& address);
// An interface other than the loopback is up with an address.
bool NetworkInterfaceUp();
// A fresh folder only the user can enter (0700) in `parent`, named `prefix`
// and six random characters; "" with `error` set when it cannot be made.
std::string MakePrivateFolder(const std::string& parent, const std::string& prefix, std::string& error);

}  // namespace tavelmir
