/*
 * Downloads one resource over HTTP or HTTPS into a local file and resumes after a break from the
 * bytes already written. DownloadFile repeats GET requests over one TTransfer, whose Done and Size
 * last from request to request while the header fields are reset for each. During a request curl
 * hands header lines to OnHeader and the body to OnBody, which has Decide judge the answer before
 * anything is written. A callback that ends the request leaves its reason in Stop, and the loop
 * then restarts, asks the channel or gives up. An incomplete file is deleted at the end.
 */
#include "platform/HttpDownload.h"

#include <curl/curl.h>
#include <fcntl.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "foundation/text/TextRoutines.h"

namespace tavelmir {

// Becomes the result's message when a connection question is answered, but not with Retry.
const char* const kUpdateAbortNotice =
    "You just canceled updating because of connection problems. You can always choose the \"Help | Check for "
    "Updates\" menu command at a later stage when you have restored your Internet connection.";

namespace {

// A server that changes the length on every request is not followed for ever.
constexpr int kLargestRestartRun = 3;

// curl's global setup has to come before the first easy handle and must not run in two threads at
// once.
void InitialiseCurl() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// A decimal number of at most 18 digits; -1 for anything else.
int64_t ParseLength(const std::string& text) {
  // Eighteen nines are below the int64_t limit of about 9.2e18, so the loop cannot overflow. A
  // sign, a blank or the "*" of an unknown total gives -1.
  if (text.empty() || text.size() > 18) return -1;
  int64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return -1;
    value = value * 10 + (c - '0');
  }
  return value;
}

// Header lines arrive with their CR LF, which ParseLength would refuse. Text of blanks alone gives
// an empty string.
std::string Trimmed(const std::string& text) {
  const size_t first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// One request's view of the answer and of the local file.
struct TTransfer {
  TDownloadChannel* Channel = nullptr;
  const TDownloadRequest* Request = nullptr;
  int Fd = -1;
  // Moves on only after a whole chunk is written, so it is also the offset for the next write and
  // for a resumed request.
  int64_t Done = 0;  // bytes in the local file
  int64_t Size = -1;  // the resource's length as the last answer said
  // From the headers of this answer.
  long Status = 0;
  // Stays -1 when the header is absent or not a plain number, and Decide refuses such an answer.
  int64_t Length = -1;  // Content-Length
  int64_t RangeStart = -1, RangeTotal = -1;  // Content-Range
  // Set once Decide has run for this request, so later chunks are not judged again.
  bool Decided = false;
  // How this request ended, when not by the network.
  enum TStop : uint8_t { None, Refused, Changed, TooLarge, WriteFailed, Aborted } Stop = None;
};

// Returns the full count every time, since curl takes any other value as an order to stop. The
// headers are only collected here; Decide judges them.
size_t OnHeader(char* data, size_t size, size_t count, void* user) {
  auto& t = *static_cast<TTransfer*>(user);
  // curl's data has no terminating zero, so the string is built by length.
  const std::string line(data, size * count);
  if (StartsWithNoCase(line, "HTTP/")) {
    // A new answer (after "100 Continue", say): its headers count alone.
    t.Status = std::strtol(line.c_str() + line.find(' ') + 1, nullptr, 10);
    // Without this, a length from an earlier answer could be taken for one of the new answer.
    t.Length = t.RangeStart = t.RangeTotal = -1;
  } else if (StartsWithNoCase(line, "Content-Length:")) {
    t.Length = ParseLength(Trimmed(line.substr(15)));
  } else if (StartsWithNoCase(line, "Content-Range:")) {
    // "bytes START-END/TOTAL"
    const std::string value = Trimmed(line.substr(14));
    const size_t dash = value.find('-'), slash = value.find('/');
    if (StartsWithNoCase(value, "bytes ") && dash != std::string::npos && slash != std::string::npos && dash < slash) {
      t.RangeStart = ParseLength(Trimmed(value.substr(6, dash - 6)));
      t.RangeTotal = ParseLength(value.substr(slash + 1));
    }
  }
  return size * count;
}

// Before the first byte of the body: what the answer means for the file.
bool Decide(TTransfer& t) {
  t.Decided = true;
  // An answer without a length is refused because the size limit, the progress and the test for
  // completeness all need it. Redirects end here too, as their status is neither 200 nor 206.
  if (t.Length < 0 || (t.Status != 200 && t.Status != 206)) {
    t.Stop = TTransfer::Refused;
    return false;
  }
  int64_t total = t.Length;
  if (t.Status == 206) {
    // With 500 bytes of 1000 on disk, the piece must start at 500, name a total of 1000 and be 500
    // long, as 500 + 500 = 1000.
    total = t.RangeTotal;
    // Another length, or a piece other than the one asked: the resource changed.
    if (t.RangeStart != t.Done || total < 0 || (t.Done > 0 && total != t.Size) || t.Done + t.Length != total) {
      t.Size = total;
      t.Stop = TTransfer::Changed;
      return false;
    }
  } else if (t.Done > 0) {
    // The whole resource again: start over at byte 0.
    if (::ftruncate(t.Fd, 0) != 0) {
      t.Stop = TTransfer::WriteFailed;
      return false;
    }
    // The server ignored the range, so the body begins at byte 0 and the next write must as well.
    t.Done = 0;
  }
  t.Size = total;
  // Tested before any byte of this answer is written.
  if (total > t.Request->LargestSize) {
    t.Stop = TTransfer::TooLarge;
    return false;
  }
  t.Channel->SetProgress(t.Done, t.Size);
  return true;
}

// Writes at a given offset, so the descriptor's own position plays no part and no seek is needed
// after a truncation. Short writes continue where they stopped, and an interrupted call is
// repeated.
bool WriteAll(int fd, const char* data, size_t length, int64_t at) {
  while (length > 0) {
    const ssize_t put = ::pwrite(fd, data, length, at);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return false;
    data += put;
    length -= static_cast<size_t>(put);
    at += put;
  }
  return true;
}

// Returning anything but the length makes curl end the request with a write error. Each early exit
// sets Stop first, so that DownloadFile can tell the reasons apart.
size_t OnBody(char* data, size_t size, size_t count, void* user) {
  auto& t = *static_cast<TTransfer*>(user);
  const size_t length = size * count;
  if (t.Channel->AbortRequested()) {
    t.Stop = TTransfer::Aborted;
    return 0;
  }
  if (!t.Decided && !Decide(t)) return 0;
  // With 900 of 1000 bytes written, a chunk of 200 would reach 1100 and is dropped whole.
  if (t.Done + static_cast<int64_t>(length) > t.Size) {
    t.Stop = TTransfer::TooLarge;  // more than the server announced
    return 0;
  }
  // Retry writes the same chunk again from the same offset, as Done has not moved yet. The request
  // stays open while the channel is asked.
  while (!WriteAll(t.Fd, data, length, t.Done)) {
    const std::string text = "Error writing file \"" + t.Request->LocalFile + "\": " + std::strerror(errno);
    const auto answer = t.Channel->Ask({TDownloadTrouble::CannotWrite, text});
    if (answer != TDownloadAnswer::Retry) {
      t.Stop = answer ? TTransfer::WriteFailed : TTransfer::Aborted;
      return 0;
    }
  }
  t.Done += static_cast<int64_t>(length);
  t.Channel->SetProgress(t.Done, t.Size);
  return length;
}

// curl calls this while no data arrives too, so an abort is noticed during connecting or a stall.
// Stop is not set here, which is why DownloadFile asks AbortRequested itself.
int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  return static_cast<TTransfer*>(user)->Channel->AbortRequested() ? 1 : 0;
}

std::string ServerOf(const TDownloadRequest& request) { return HostOfAddress(request.Url); }

// One GET of the resource, from t.Done on when something is there already.
CURLcode Perform(TTransfer& t, bool direct) {
  CURL* curl = curl_easy_init();
  if (!curl) return CURLE_FAILED_INIT;
  const TDownloadRequest& r = *t.Request;
  curl_easy_setopt(curl, CURLOPT_URL, r.Url.c_str());
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  // A redirect is not followed but reaches Decide with its own status.
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
  // Keeps curl from using signals for its timeouts, which would affect the whole process.
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_USERAGENT, r.UserAgent.c_str());
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, r.ConnectSeconds);
  // Together with the next option: less than 1 byte a second for StallSeconds ends the request.
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, r.StallSeconds);
  // "*" matches every host, so proxies from the environment are passed over.
  if (direct) curl_easy_setopt(curl, CURLOPT_NOPROXY, "*");
  // With 500 bytes on disk this is "500-", from byte 500 to the end.
  const std::string range = std::to_string(t.Done) + "-";
  if (t.Done > 0) curl_easy_setopt(curl, CURLOPT_RANGE, range.c_str());
  curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, OnHeader);
  curl_easy_setopt(curl, CURLOPT_HEADERDATA, &t);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, OnBody);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &t);
  curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, OnProgress);
  curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &t);
  // Clears what belongs to one answer. Done and Size stay, as Decide compares the new answer with
  // them.
  t.Status = 0;
  t.Length = t.RangeStart = t.RangeTotal = -1;
  t.Decided = false;
  t.Stop = TTransfer::None;
  CURLcode code = curl_easy_perform(curl);
  // An empty body calls no write function: decide on the headers alone.
  if (code == CURLE_OK && !t.Decided && !Decide(t)) code = CURLE_WRITE_ERROR;
  curl_easy_cleanup(curl);
  return code;
}

}  // namespace

// Ends with Complete set, with a Message, or with neither after an abort. The file is kept only
// when Complete is set.
TDownloadResult DownloadFile(const TDownloadRequest& request, TDownloadChannel& channel) {
  InitialiseCurl();
  TDownloadResult result;
  TTransfer t;
  t.Channel = &channel;
  t.Request = &request;
  // O_TRUNC means that resuming works within one call, not from an earlier call's file. O_NOFOLLOW
  // makes the open fail when the last part of the path is a symbolic link, and 0600 keeps a new
  // file to its owner.
  t.Fd = ::open(request.LocalFile.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (t.Fd < 0) {
    result.Message = "Error writing file \"" + request.LocalFile + "\": " + std::strerror(errno);
    return result;
  }
  const std::string server = ServerOf(request);
  bool worked = false;  // a request got an answer: keep its way (proxy or direct)
  bool direct = false;
  int restarts = 0;
  for (;;) {
    const CURLcode code = Perform(t, direct);
    // Comes first because an abort from OnProgress leaves Stop at None and would otherwise look
    // like a lost connection.
    if (t.Stop == TTransfer::Aborted || channel.AbortRequested()) break;
    if (t.Stop == TTransfer::TooLarge) {
      result.Message = "The update server at " + server + " sent more than it may; nothing was kept.";
      break;
    }
    if (t.Stop == TTransfer::WriteFailed) {
      result.Message = "Error writing file \"" + request.LocalFile + "\"; the update was not downloaded.";
      break;
    }
    // The first three changes in a run start over at once; the fourth falls through to the
    // question below.
    if (t.Stop == TTransfer::Changed && ++restarts <= kLargestRestartRun) {
      // The resource is another now: empty the file and fetch it whole.
      worked = true;
      if (::ftruncate(t.Fd, 0) != 0) {
        result.Message = "Error writing file \"" + request.LocalFile + "\"; the update was not downloaded.";
        break;
      }
      // With Done at 0 the next request sends no range.
      t.Done = 0;
      continue;
    }
    // 407, 408 and 429 may pass, so like the 5xx statuses they go on to the direct attempt or the
    // question.
    if (t.Stop == TTransfer::Refused && t.Status >= 400 && t.Status < 500 && t.Status != 407 && t.Status != 408 &&
        t.Status != 429) {
      // The server answered and will answer the same again.
      result.Message = "The update server at " + server + " does not have the file asked for (status " +
                       std::to_string(t.Status) + ").";
      break;
    }
    // The byte count is compared as well as curl's code. An empty resource passes with 0 == 0.
    if (code == CURLE_OK && t.Stop == TTransfer::None && t.Done == t.Size) {
      result.Complete = true;
      break;
    }
    // A refused answer, such as a 503 from a proxy, does not count as answered, so the direct way
    // still gets its turn.
    const bool answered = t.Status != 0 && t.Stop != TTransfer::Refused;
    if (!answered && !worked && !direct) {
      // The system's proxy did not get through: try once without it.
      direct = true;
      continue;
    }
    if (answered) {
      worked = true;
      // Bytes on disk mean progress, so a later change of the resource starts a new run.
      if (t.Done > 0) restarts = 0;
    }
    const TDownloadQuestion question =
        answered ? TDownloadQuestion{TDownloadTrouble::ConnectionClosed,
                                     "The Internet connection to the remote host " + server +
                                         " has been closed.\nTavelmir is unable to proceed with the updating.\n\n"
                                         "Please log into the Internet again, then click Retry in this dialog.\n"
                                         "Tavelmir will resume downloading automatically."}
                 : TDownloadQuestion{TDownloadTrouble::CannotConnect,
                                     "Cannot connect to the remote host " + server +
                                         ".\nIf you are not connected to the Internet, please connect and click Retry."};
    const auto answer = channel.Ask(question);
    // Done is kept, so Retry resumes behind the last byte written.
    if (answer == TDownloadAnswer::Retry) continue;
    if (answer) result.Message = kUpdateAbortNotice;
    break;
  }
  ::close(t.Fd);
  if (!result.Complete) ::unlink(request.LocalFile.c_str());
  return result;
}

// "user@host:8080" after the scheme gives "host". The authority is cut at the first "/", "?" or
// "#", then the user part and the port are removed. Text without "://" gives an empty string.
std::string HostOfAddress(const std::string& address) {
  const size_t scheme = address.find("://");
  if (scheme == std::string::npos) return {};
  const size_t start = scheme + 3;
  std::string authority = address.substr(start, address.find_first_of("/?#", start) - start);
  // Without an '@', rfind gives npos, and npos + 1 wraps to 0, which keeps the whole text.
  authority = authority.substr(authority.rfind('@') + 1);
  // An IPv6 literal has colons of its own, so it is cut after the bracket instead of at the first
  // colon.
  if (!authority.empty() && authority[0] == '[') return authority.substr(0, authority.find(']') + 1);
  return authority.substr(0, authority.find(':'));
}

// One running interface with an IPv4 or IPv6 address, other than loopback, is enough. This does
// not show that a server can be reached, and a failed query counts as no network.
bool NetworkInterfaceUp() {
  ifaddrs* list = nullptr;
  if (::getifaddrs(&list) != 0) return false;
  bool up = false;
  for (const ifaddrs* a = list; a && !up; a = a->ifa_next)
    up = a->ifa_addr && (a->ifa_addr->sa_family == AF_INET || a->ifa_addr->sa_family == AF_INET6) &&
         (a->ifa_flags & IFF_UP) && (a->ifa_flags & IFF_RUNNING) && !(a->ifa_flags & IFF_LOOPBACK);
  ::freeifaddrs(list);
  return up;
}

// mkdtemp replaces the six X in place and creates the folder for its owner alone: "/tmp" and "up-"
// give "/tmp/up-" plus six characters. On failure the result is empty and error holds the reason.
std::string MakePrivateFolder(const std::string& parent, const std::string& prefix, std::string& error) {
  std::string folder = parent + (parent.empty() || parent.back() != '/' ? "/" : "") + prefix + "XXXXXX";
  if (::mkdtemp(folder.data())) return folder;
  error = std::strerror(errno);
  return {};
}

}  // namespace tavelmir
