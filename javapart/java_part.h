#pragma once
// A Java part for the host and for tests, with programmable behaviour. It installs the static
// methods the library calls into a registry and answers through the natives, from its own
// thread, as the app's real Java part does.
//
// Time: the Java part keeps its own clock, moved by advance() (the host moves it by each frame's
// time). Answers are queued for a Java time and run when the clock reaches it:
//   - Threading::Worker: on the Java part's worker thread; waitIdle() returns once every answer
//     that is due has run, so a test decides exactly when callbacks fire.
//   - Threading::Manual: nothing runs until runDue() is called, on the caller's thread.
// Answers due at the same time run in the order they were queued.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "javapart/java.h"
#include "javapart/natives.h"

namespace javapart {

enum class VideoOutcome {
  Complete,  // getReward() after videoSeconds
  Fail,      // videoFailCallback() after videoSeconds
  Never,     // no answer at all (closed early)
};

enum class PurchaseOutcome {
  Succeed,       // InAppPurchased(id), then InAppPurchased("purchaseSucceed")
  Fail,          // InAppPurchased("purchaseFailed")
  AlreadyOwned,  // InAppPurchased("alreadyPurchased")
  Never,         // no answer (the store dialog was dismissed)
};

struct CrossPromotion {
  bool deliver = true;
  double delay = 2;  // Java seconds after start()
  std::vector<std::string> buttonPaths, buttonUrls;  // getMoreAppBtnImgPath
  std::vector<std::string> popupPaths, popupUrls;    // getMoreAppImgPath
  std::vector<int> extras;                           // getMoreAppExtras
  // The download: makes the files the paths name, on a thread of its own from start() on, as a
  // real download runs beside the game. It may change the paths (a picture it could not make keeps
  // its name). The deliveries wait for it and hand over what it left; the Java part's end waits too.
  std::function<void(CrossPromotion&)> fetch;
};

struct JavaPartConfig {
  VideoOutcome video = VideoOutcome::Complete;
  double videoSeconds = 5;
  PurchaseOutcome purchase = PurchaseOutcome::Succeed;
  double purchaseSeconds = 1;
  // restorePurchase: each product bought before, then "productRestored"; "productRestoreFailed"
  // when none was bought.
  double restoreSeconds = 1;
  bool signInSucceeds = true;  // signin: SignInSuccessfully(), else no answer
  double signInSeconds = 1;
  double signOutSeconds = 0.5;  // signout: SignOutSuccessfully()
  double interstitialSeconds = 3;  // showInterstitialAd: FullAdClosedCallback(true)
  bool newVersionInstalled = false;  // the answer of CheckInstalledAppVersion
  CrossPromotion crossPromotion = defaultCrossPromotion();
  std::string mountDir;  // when set, start() sends getMountFilePath(mountDir)

  static CrossPromotion defaultCrossPromotion();
};

enum class Threading { Worker, Manual };

class JavaPart {
 public:
  explicit JavaPart(NativeTable natives, Threading threading = Threading::Worker,
                    JavaPartConfig config = {});
  // Uninstalls its methods and stops the worker (pending answers are dropped).
  ~JavaPart();
  JavaPart(const JavaPart&) = delete;
  JavaPart& operator=(const JavaPart&) = delete;

  // Installs every static method the library calls (see java_part.cpp for the list).
  void install(JavaRegistry& registry = JavaRegistry::instance());
  void uninstall();

  // The app has launched: queues the start-up deliveries (mount path, cross-promotion).
  void start();
  // The activity leaves or returns to the screen: PauseView() / ResumeView() at once.
  void activityPaused();
  void activityResumed();

  JavaPartConfig config() const;
  void setConfig(const JavaPartConfig& config);

  // --- clock ----------------------------------------------------------------------------------
  double now() const;
  // Any thread. Negative or non-finite values are ignored.
  void advance(double seconds);
  // Threading::Manual: runs every answer that is due, on this thread.
  void runDue();
  // Threading::Worker: waits until every answer that is due has run (at once in Manual mode).
  void waitIdle();
  size_t pendingCount() const;

  // Queues any native call at now() + delay (the host's and tests' own deliveries).
  void post(double delay, const std::string& what, std::function<void(const NativeTable&)> fn);

  // --- what the Java part saw and did ---------------------------------------------------------
  struct State {
    std::string trackingId;
    std::string lastScreen;
    std::map<std::string, int> scores;  // leaderboard id -> last submitted score
    std::vector<std::string> purchaseRequests;
    std::vector<std::string> ownedProducts;
    int videosShown = 0;
    int interstitialsShown = 0;
    int leaderboardShown = 0;
    int backKeys = 0;  // getInstance: the activity's back-key handling
    bool moreButtonShown = false;
    bool homePopupShown = false;
    bool signedIn = false;
  };
  State state() const;
  // "5.000 getReward()" per native call made, in order: the last kLogWindow of them.
  static constexpr size_t kLogWindow = 10000;
  std::vector<std::string> nativeLog() const;
  // The lines logged after the first `seen` ones (those that left the window are skipped);
  // seen becomes the number logged so far.
  std::vector<std::string> nativeLogSince(uint64_t& seen) const;
  std::thread::id workerThreadId() const;

  struct TaskOrder {
    double due;
    uint64_t seq;
  };

 private:
  struct Task : TaskOrder {
    std::string what;
    std::function<void(const NativeTable&)> fn;
  };
  void schedule(double delay, std::string what, std::function<void(const NativeTable&)> fn);
  bool takeDue(Task* out);  // with mutex_ held
  bool anyDue() const;      // with mutex_ held
  void runTask(Task& task);
  void workerLoop();
  void installMethod(const char* cls, const char* name, const char* sig, JMethod fn);
  // The cross-promotion as its download left it; waits for the download.
  CrossPromotion fetchedPromotion();

  NativeTable natives_;
  Threading threading_;
  mutable std::mutex mutex_;
  std::condition_variable wake_;  // worker: new time or task, or stop
  std::condition_variable idle_;  // waitIdle: a task finished
  JavaPartConfig config_;
  State state_;
  double now_ = 0;
  uint64_t seq_ = 0;
  std::vector<Task> tasks_;  // a heap, the earliest in front
  // The earliest due time of tasks_ (infinity when none): most clock moves reach no task and
  // need not wake the worker.
  double nextDue_;
  int running_ = 0;
  bool stop_ = false;
  std::deque<std::string> log_;
  uint64_t logged_ = 0;  // lines ever logged
  std::thread worker_;
  // The cross-promotion's download and what it made (guarded by mutex_).
  std::thread fetcher_;
  bool fetching_ = false;
  CrossPromotion fetched_;
  std::condition_variable fetchDone_;
  JavaRegistry* registry_ = nullptr;
  struct Key {
    std::string cls, name, sig;
  };
  std::vector<Key> installed_;
};

}  // namespace javapart
