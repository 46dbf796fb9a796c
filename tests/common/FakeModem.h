// A modem played by the test at the master end of a pseudo-terminal pair: the code under
// test opens the slave end as its modem's device. In command mode it collects lines
// ended by CR, echoes them (as modems do by default), records them and says the replies
// set for them; "ATDT..." to a modem with a peer rings the peer, which answers when set
// to (ATS0=1) and both say CONNECT; after a CONNECT the two pass every byte to each
// other, as a telephone line would.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <unistd.h>

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace qvtest {

class FakeModem {
 public:
  FakeModem() {
    char name[256] = {};
    if (openpty(&master_, &slave_, name, nullptr, nullptr) == 0) {
      device_ = name;
      fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
    }
    Reply("ATZ", {"OK"});
    Reply("ATS0=1", {"OK"});
  }
  ~FakeModem() {
    stop_ = true;
    if (worker_.joinable()) worker_.join();
    if (master_ >= 0) ::close(master_);
    if (slave_ >= 0) ::close(slave_);
  }
  FakeModem(const FakeModem&) = delete;
  FakeModem& operator=(const FakeModem&) = delete;

  bool Ok() const { return master_ >= 0; }
  const std::string& Device() const { return device_; }

  // What the modem says to a command line (none: it says nothing).
  void Reply(const std::string& command, std::vector<std::string> lines) { replies_[command] = std::move(lines); }
  // Dialling any number through this modem rings `peer`.
  void ConnectTo(FakeModem* peer) { peer_ = peer; }

  void Start() {
    worker_ = std::thread([this] { Run(); });
  }

  std::vector<std::string> Commands() {
    std::lock_guard<std::mutex> g(lock_);
    return commands_;
  }

 private:
  void Say(const std::string& line) { Write("\r\n" + line + "\r\n"); }
  void Write(const std::string& bytes) {
    size_t done = 0;
    for (int tries = 0; done < bytes.size() && tries < 1000; ++tries) {
      const ssize_t n = ::write(master_, bytes.data() + done, bytes.size() - done);
      if (n > 0) done += static_cast<size_t>(n);
      else usleep(1000);
    }
  }

  // The peer rings: an answering modem takes the call.
  bool Ring() {
    if (!answering_) return false;
    Say("RING");
    Say("CONNECT 33600");
    data_ = true;
    return true;
  }

  void Command(const std::string& line) {
    {
      std::lock_guard<std::mutex> g(lock_);
      commands_.push_back(line);
    }
    Write(line + "\r");  // the echo
    if (line == "ATS0=1") answering_ = true;
    if (line.rfind("ATDT", 0) == 0 && peer_) {
      if (peer_->Ring()) {
        Say("CONNECT 33600");
        data_ = true;
      } else {
        Say("NO ANSWER");
      }
      return;
    }
    const auto it = replies_.find(line);
    if (it == replies_.end()) return;
    for (const std::string& reply : it->second) {
      Say(reply);
      if (reply.rfind("CONNECT", 0) == 0) data_ = true;
    }
  }

  void Run() {
    std::string line;
    while (!stop_) {
      pollfd p{master_, POLLIN, 0};
      if (::poll(&p, 1, 5) <= 0) continue;
      char buffer[4096];
      const ssize_t n = ::read(master_, buffer, sizeof buffer);
      if (n <= 0) continue;
      for (ssize_t i = 0; i < n; ++i) {
        if (data_) {
          if (peer_ && peer_->data_) peer_->Write(std::string(buffer + i, static_cast<size_t>(n - i)));
          break;
        }
        if (buffer[i] == '\r') {
          if (!line.empty()) Command(line);
          line.clear();
        } else if (buffer[i] != '\n') {
          line.push_back(buffer[i]);
        }
      }
    }
  }

  int master_ = -1, slave_ = -1;
  std::string device_;
  std::map<std::string, std::vector<std::string>> replies_;
  FakeModem* peer_ = nullptr;
  std::atomic<bool> answering_{false}, data_{false}, stop_{false};
  std::thread worker_;
  std::mutex lock_;
  std::vector<std::string> commands_;
};

}  // namespace qvtest
