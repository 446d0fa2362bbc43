/*
 * Plays the app's Java side: static methods put into the registry note calls in state_ and, where
 * an answer is wanted, queue a native call through schedule(). Tasks wait in a heap until
 * advance() moves the clock to their due time; then workerLoop() or runDue() takes them with
 * takeDue() and hands them to runTask(). One mutex guards configuration, state, clock, queue and
 * log, and is released before a native runs. start() queues the launch deliveries, which may wait
 * for a download on another thread. The registry must outlive this object or be left through
 * uninstall(), because the destructor reaches back into it.
 */
#include "javapart/java_part.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "engine/seams.h"

namespace javapart {

namespace {
constexpr const char* kVoid = "()V";
constexpr const char* kString = "(Ljava/lang/String;)V";

// tasks_ is a heap whose front is the earliest task (first queued among equals).
bool later(const JavaPart::TaskOrder& a, const JavaPart::TaskOrder& b) {
  // The seq tie-break is needed because a heap does not keep equal elements in order. A successful
  // purchase queues the product id and then "purchaseSucceed" for the same time, and relies on it.
  return a.due > b.due || (a.due == b.due && a.seq > b.seq);
}
}  // namespace

CrossPromotion JavaPartConfig::defaultCrossPromotion() {
  CrossPromotion c;
  c.buttonPaths = {"MoreAppsButton_1.png", "MoreAppsButton_2.png"};
  c.buttonUrls = {"https://apps.example.invalid/1", "https://apps.example.invalid/2"};
  c.popupPaths = {"MoreAppsPopup_1.png"};
  c.popupUrls = {"https://apps.example.invalid/1"};
  c.extras = {3, 3, 5};
  return c;
}

JavaPart::JavaPart(NativeTable natives, Threading threading, JavaPartConfig config)
    : natives_(natives),
      threading_(threading),
      config_(std::move(config)),
      nextDue_(std::numeric_limits<double>::infinity()) {
  // Started in the body, not the initialiser list: workerLoop() uses members declared after
  // worker_, which must be constructed first.
  if (threading_ == Threading::Worker) worker_ = std::thread([this] { workerLoop(); });
}

JavaPart::~JavaPart() {
  // The methods go first, so that new registry calls stop reaching this object before its threads
  // are shut down.
  uninstall();
  // The download finishes what it writes: a picture is never left half made.
  if (fetcher_.joinable()) fetcher_.join();
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Set under the lock so that the worker cannot miss it between testing its condition and going
    // to sleep. From here on schedule() drops whatever a still running task tries to queue.
    stop_ = true;
    tasks_.clear();
    nextDue_ = std::numeric_limits<double>::infinity();
  }
  wake_.notify_all();
  if (worker_.joinable()) worker_.join();
}

JavaPartConfig JavaPart::config() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return config_;
}

// Affects later calls only. Answers already queued keep the outcome and delay they were queued
// with.
void JavaPart::setConfig(const JavaPartConfig& config) {
  std::lock_guard<std::mutex> lock(mutex_);
  config_ = config;
}

JavaPart::State JavaPart::state() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return state_;
}

std::vector<std::string> JavaPart::nativeLog() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return std::vector<std::string>(log_.begin(), log_.end());
}

std::vector<std::string> JavaPart::nativeLogSince(uint64_t& seen) const {
  std::lock_guard<std::mutex> lock(mutex_);
  // With 10005 lines logged and 10000 kept, first is 5. A caller with seen = 2 gets the whole
  // window, one with seen = 10003 gets the last two lines, and both leave with seen = 10005.
  const uint64_t first = logged_ - log_.size();  // the number of the window's first line
  const uint64_t from = std::max(seen, first);
  seen = logged_;
  if (from >= logged_) return {};
  return std::vector<std::string>(log_.begin() + static_cast<long>(from - first), log_.end());
}

// In Manual mode no worker exists, so this is the default id, which matches no running thread.
std::thread::id JavaPart::workerThreadId() const { return worker_.get_id(); }

// --- clock and queue ---------------------------------------------------------------------------

double JavaPart::now() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return now_;
}

void JavaPart::advance(double seconds) {
  if (!std::isfinite(seconds) || seconds < 0) return;
  bool due;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    now_ += seconds;
    // The worker is woken only when the new time reaches a task. With the next one due at 5, a
    // move from 1 to 1.016 costs no wake-up.
    due = anyDue();
  }
  if (due) wake_.notify_all();
}

// A task due exactly now counts as due. An empty queue has nextDue_ at infinity, which no finite
// clock reaches.
bool JavaPart::anyDue() const { return nextDue_ <= now_; }

size_t JavaPart::pendingCount() const {
  std::lock_guard<std::mutex> lock(mutex_);
  // Counts tasks not yet due as well, but not one that is running, since takeDue() has already
  // removed it.
  return tasks_.size();
}

void JavaPart::post(double delay, const std::string& what,
                    std::function<void(const NativeTable&)> fn) {
  schedule(delay, what, std::move(fn));
}

// Takes mutex_, which is not recursive, so callers must have released it; the handlers below
// therefore copy what they need in a short locked block first. A negative or non-finite delay
// becomes 0, which keeps NaN out of the heap ordering.
void JavaPart::schedule(double delay, std::string what, std::function<void(const NativeTable&)> fn) {
  if (!std::isfinite(delay) || delay < 0) delay = 0;
  bool due;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (stop_) return;
    tasks_.push_back(Task{{now_ + delay, ++seq_}, std::move(what), std::move(fn)});
    std::push_heap(tasks_.begin(), tasks_.end(), [](const Task& a, const Task& b) { return later(a, b); });
    nextDue_ = tasks_.front().due;
    due = anyDue();
  }
  if (due) wake_.notify_all();
}

bool JavaPart::takeDue(Task* out) {
  if (!anyDue()) return false;
  // pop_heap moves the earliest task to the back, where it can be moved out, and restores the heap
  // over the rest. nextDue_ must then be refreshed, or anyDue() would answer for the task just
  // taken.
  std::pop_heap(tasks_.begin(), tasks_.end(), [](const Task& a, const Task& b) { return later(a, b); });
  *out = std::move(tasks_.back());
  tasks_.pop_back();
  nextDue_ = tasks_.empty() ? std::numeric_limits<double>::infinity() : tasks_.front().due;
  return true;
}

void JavaPart::runTask(Task& task) {
  {
    char when[32];
    // The log shows the due time, not the clock at the moment of running: a video shown at 0 with
    // 5 seconds to go logs "5.000 getReward()" even if the clock jumped straight to 7.
    std::snprintf(when, sizeof when, "%.3f ", task.due);
    std::lock_guard<std::mutex> lock(mutex_);
    log_.push_back(when + task.what);
    ++logged_;
    if (log_.size() > kLogWindow) log_.pop_front();
  }
  // Called without mutex_, so the native may call back into the static methods or read state().
  // The line is already logged by then, even when the native turns out to be absent from the
  // table.
  if (task.fn) task.fn(natives_);
}

void JavaPart::workerLoop() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    Task task;
    // The condition also takes the task. Removal and the ++running_ below happen under one hold of
    // the lock, so waitIdle() never sees a task that is neither queued nor running.
    wake_.wait(lock, [&] { return stop_ || takeDue(&task); });
    if (stop_) return;
    ++running_;
    lock.unlock();
    runTask(task);
    lock.lock();
    --running_;
    idle_.notify_all();
  }
}

void JavaPart::runDue() {
  for (;;) {
    Task task;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      // The queue is looked at afresh each round, so a task that queues another with delay 0 has
      // it run in the same call. In Worker mode this returns at once and leaves the tasks to the
      // worker.
      if (threading_ != Threading::Manual || !takeDue(&task)) return;
    }
    runTask(task);
  }
}

void JavaPart::waitIdle() {
  if (threading_ == Threading::Manual) {
    runDue();
    return;
  }
  std::unique_lock<std::mutex> lock(mutex_);
  // Not to be called from a task on the worker: running_ counts that very task, so the wait would
  // not end.
  idle_.wait(lock, [&] { return stop_ || (running_ == 0 && !anyDue()); });
}

// --- life cycle ---------------------------------------------------------------------------------

void JavaPart::start() {
  JavaPartConfig c = config();
  if (!c.mountDir.empty()) {
    schedule(0, "getMountFilePath(\"" + c.mountDir + "\")", [dir = c.mountDir](const NativeTable& n) {
      if (n.getMountFilePath) n.getMountFilePath(dir.c_str());
    });
  }
  const CrossPromotion& p = c.crossPromotion;
  if (!p.deliver) return;
  // Assigning a new thread to one that is still joinable would terminate the process.
  if (fetcher_.joinable()) fetcher_.join();  // a second start downloads again
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Set before the thread starts and before the deliveries are queued; otherwise a delivery with
    // delay 0 could find fetching_ false and hand over paths whose files are not made yet.
    fetched_ = p;
    fetched_.fetch = nullptr;
    fetching_ = p.fetch != nullptr;
  }
  if (p.fetch) {
    // p refers to the local c, but capturing it by value copies the whole object, so the thread
    // and the deliveries outlive start(). The download works on its own copy without the lock and
    // publishes it in one step at the end.
    fetcher_ = std::thread([this, p] {
      CrossPromotion made = p;
      made.fetch = nullptr;
      p.fetch(made);
      {
        std::lock_guard<std::mutex> lock(mutex_);
        fetched_ = std::move(made);
        fetching_ = false;
      }
      fetchDone_.notify_all();
    });
  }
  // The three deliveries share one delay and arrive in the order buttons, popups, extras. The
  // counts in the log text come from the configuration, before the download may have changed the
  // lists.
  schedule(p.delay, "getMoreAppBtnImgPath(" + std::to_string(p.buttonPaths.size()) + ")", [this, p](const NativeTable& n) {
    // Waiting here blocks the thread that runs the tasks, so other due answers queue up behind a
    // slow download.
    const CrossPromotion q = p.fetch ? fetchedPromotion() : p;
    callStringArrays(n.getMoreAppBtnImgPath, q.buttonPaths, q.buttonUrls);
  });
  schedule(p.delay, "getMoreAppImgPath(" + std::to_string(p.popupPaths.size()) + ")", [this, p](const NativeTable& n) {
    const CrossPromotion q = p.fetch ? fetchedPromotion() : p;
    callStringArrays(n.getMoreAppImgPath, q.popupPaths, q.popupUrls);
  });
  schedule(p.delay, "getMoreAppExtras(" + std::to_string(p.extras.size()) + ")", [this, p](const NativeTable& n) {
    const CrossPromotion q = p.fetch ? fetchedPromotion() : p;
    callIntArray(n.getMoreAppExtras, q.extras);
  });
}

CrossPromotion JavaPart::fetchedPromotion() {
  std::unique_lock<std::mutex> lock(mutex_);
  fetchDone_.wait(lock, [this] { return !fetching_; });
  return fetched_;
}

void JavaPart::activityPaused() {
  schedule(0, "PauseView()", [](const NativeTable& n) {
    if (n.PauseView) n.PauseView();
  });
}

void JavaPart::activityResumed() {
  schedule(0, "ResumeView()", [](const NativeTable& n) {
    if (n.ResumeView) n.ResumeView();
  });
}

// --- the static methods -------------------------------------------------------------------------

void JavaPart::installMethod(const char* cls, const char* name, const char* sig, JMethod fn) {
  // Only accepted methods are remembered, so uninstall() removes just what was installed here.
  if (registry_->install(cls, name, sig, std::move(fn))) installed_.push_back(Key{cls, name, sig});
}

void JavaPart::uninstall() {
  if (!registry_) return;
  for (const auto& k : installed_) registry_->uninstall(k.cls, k.name, k.sig);
  installed_.clear();
  registry_ = nullptr;
}

void JavaPart::install(JavaRegistry& registry) {
  // The handlers capture this, so none may stay behind in a previously used registry.
  uninstall();
  registry_ = &registry;
  // For methods that need no effect: installed all the same, so that a look-up finds them instead
  // of recording a miss.
  auto none = [](const JArgs&) { return JValue(); };

  // Ads.
  installMethod(kAdsClass, "showVideoAd", kVoid, [this](const JArgs&) {
    JavaPartConfig c;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      ++state_.videosShown;
      c = config_;
    }
    // Decided from the copy taken at the call. Never matches neither branch, so nothing is queued.
    if (c.video == VideoOutcome::Complete)
      schedule(c.videoSeconds, "getReward()", [](const NativeTable& n) {
        if (n.getReward) n.getReward();
      });
    else if (c.video == VideoOutcome::Fail)
      schedule(c.videoSeconds, "videoFailCallback()", [](const NativeTable& n) {
        if (n.videoFailCallback) n.videoFailCallback();
      });
    return JValue();
  });
  installMethod(kAdsClass, "showInterstitialAd", kVoid, [this](const JArgs&) {
    double after;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      ++state_.interstitialsShown;
      after = config_.interstitialSeconds;
    }
    schedule(after, "FullAdClosedCallback(true)", [](const NativeTable& n) {
      if (n.FullAdClosedCallback) n.FullAdClosedCallback(true);
    });
    return JValue();
  });

  // Purchases.
  installMethod(kBridgeClass, "AndroidPurchaseInApp", kString, [this](const JArgs& a) {
    std::string id = a.empty() ? std::string() : a[0].asString();
    JavaPartConfig c;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      state_.purchaseRequests.push_back(id);
      c = config_;
    }
    // Capturing c by reference is fine because word is used only before the handler returns; the
    // queued task holds its own copy of w.
    auto word = [this, &c](const std::string& w) {
      schedule(c.purchaseSeconds, "InAppPurchased(\"" + w + "\")", [w](const NativeTable& n) {
        if (n.InAppPurchased) n.InAppPurchased(w.c_str());
      });
    };
    switch (c.purchase) {
      case PurchaseOutcome::Succeed:
        schedule(c.purchaseSeconds, "InAppPurchased(\"" + id + "\")", [this, id](const NativeTable& n) {
          {
            std::lock_guard<std::mutex> lock(mutex_);
            auto& owned = state_.ownedProducts;
            // Ownership starts when the answer runs, not at the request, so a restore in between
            // does not report the product. Buying it twice keeps one entry.
            if (std::find(owned.begin(), owned.end(), id) == owned.end()) owned.push_back(id);
          }
          if (n.InAppPurchased) n.InAppPurchased(id.c_str());
        });
        word("purchaseSucceed");
        break;
      case PurchaseOutcome::Fail: word("purchaseFailed"); break;
      case PurchaseOutcome::AlreadyOwned: word("alreadyPurchased"); break;
      case PurchaseOutcome::Never: break;
    }
    return JValue();
  });
  installMethod(kBridgeClass, "restorePurchase", kVoid, [this](const JArgs&) {
    std::vector<std::string> owned;
    double after;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      owned = state_.ownedProducts;
      after = config_.restoreSeconds;
    }
    // With "a" and "b" owned the library hears "a", "b", "productRestored"; with nothing owned it
    // hears only "productRestoreFailed".
    for (const auto& id : owned)
      schedule(after, "InAppPurchased(\"" + id + "\")", [id](const NativeTable& n) {
        if (n.InAppPurchased) n.InAppPurchased(id.c_str());
      });
    std::string w = owned.empty() ? "productRestoreFailed" : "productRestored";
    schedule(after, "InAppPurchased(\"" + w + "\")", [w](const NativeTable& n) {
      if (n.InAppPurchased) n.InAppPurchased(w.c_str());
    });
    return JValue();
  });
  installMethod(kBridgeClass, "rateThisApp", kVoid, none);
  installMethod(kBridgeClass, "taskbarRemoveCallback", kVoid, none);

  // Games service.
  installMethod(kActivityClass, "signin", kVoid, [this](const JArgs&) {
    JavaPartConfig c = config();
    if (c.signInSucceeds)
      schedule(c.signInSeconds, "SignInSuccessfully()", [this](const NativeTable& n) {
        {
          std::lock_guard<std::mutex> lock(mutex_);
          // Changed before the native is called, so code reacting to the callback already reads
          // the new state.
          state_.signedIn = true;
        }
        if (n.SignInSuccessfully) n.SignInSuccessfully();
      });
    return JValue();
  });
  installMethod(kActivityClass, "signout", kVoid, [this](const JArgs&) {
    schedule(config().signOutSeconds, "SignOutSuccessfully()", [this](const NativeTable& n) {
      {
        std::lock_guard<std::mutex> lock(mutex_);
        state_.signedIn = false;
      }
      if (n.SignOutSuccessfully) n.SignOutSuccessfully();
    });
    return JValue();
  });
  installMethod(kActivityClass, "submitScore", "(Ljava/lang/String;I)V", [this](const JArgs& a) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Indexing without a size check relies on the registry refusing calls whose arguments do not
    // match the signature.
    state_.scores[a[0].asString()] = a[1].asInt();
    return JValue();
  });
  installMethod(kActivityClass, "showLeaderboard", kString, [this](const JArgs&) {
    std::lock_guard<std::mutex> lock(mutex_);
    ++state_.leaderboardShown;
    return JValue();
  });

  // Activity.
  installMethod(kActivityClass, "CheckInstalledAppVersion", "()Z",
                [this](const JArgs&) { return JValue(config().newVersionInstalled); });
  // Despite its name it returns nothing; each call counts as one back key.
  installMethod(kActivityClass, "getInstance", kVoid, [this](const JArgs&) {
    std::lock_guard<std::mutex> lock(mutex_);
    ++state_.backKeys;
    return JValue();
  });
  // Builds a handler that sets one boolean of State. The handler holds copies of the member
  // pointer and value, so it stays valid after install() returns.
  auto flag = [this](bool State::*member, bool value) {
    return [this, member, value](const JArgs&) {
      std::lock_guard<std::mutex> lock(mutex_);
      state_.*member = value;
      return JValue();
    };
  };
  installMethod(kActivityClass, "showMore", kVoid, flag(&State::moreButtonShown, true));
  installMethod(kActivityClass, "hideMore", kVoid, flag(&State::moreButtonShown, false));
  installMethod(kActivityClass, "mainScreenTrue", kVoid, flag(&State::homePopupShown, true));
  installMethod(kActivityClass, "mainScreenFalse", kVoid, flag(&State::homePopupShown, false));
  installMethod(kActivityClass, "call_multilang", kString, none);
  installMethod(kActivityClass, "adshow", kVoid, none);
  installMethod(kActivityClass, "adhide", kVoid, none);

  // Analytics.
  installMethod(kAnalyticsClass, "setTrackerWithTrackingId", kString, [this](const JArgs& a) {
    std::lock_guard<std::mutex> lock(mutex_);
    state_.trackingId = a[0].asString();
    return JValue();
  });
  installMethod(kAnalyticsClass, "sendScreen", kString, [this](const JArgs& a) {
    std::lock_guard<std::mutex> lock(mutex_);
    state_.lastScreen = a[0].asString();
    return JValue();
  });
  installMethod(kAnalyticsClass, "setTrackUncaughtExceptions", "(Z)V", none);
  installMethod(kAnalyticsClass, "setDispatchInterval", "(I)V", none);
  installMethod(kAnalyticsClass, "setCustomDimension", "(ILjava/lang/String;)V", none);
  installMethod(kAnalyticsClass, "sendEvent",
                "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;J)V", none);
}

}  // namespace javapart
