/*
 * Keeps finished runs and their action chains by floor, so that later products can use them again.
 * keep stores a run just made, trackEnded counts its tracks down, and take returns the first run
 * that has ended, is held by nothing else and still matches the table, after putting its nodes
 * back at rest. keptChain and keepChain do the same for single chains, by place and key. Each list
 * has a size limit, beyond which new runs and chains are simply not kept.
 */
#include "floor/product_run_pool.h"

#include "engine/actions.h"
#include "engine/director.h"
#include "engine/node.h"
#include "floor/product_run_table.h"

using namespace stage;

namespace productrun {

namespace {

// Every piece of a run in the order StartProductRun makes them.
template <class Fn>
bool eachPiece(const ProductRun& run, Fn fn) {
  size_t k = 0;
  for (const RunTrack& track : run.tracks)
    if (!fn(k++, track.main)) return false;
  for (const line::Piece& extra : run.extras)
    if (!fn(k++, extra)) return false;
  return true;
}

}  // namespace

void KeptRun::trackEnded() {
  if (running > 0) --running;
  endedIn = Director::getInstance()->getFrameCount();
}

bool RunPool::isFree(const KeptRun& kept) {
  for (const line::KeptPiece& piece : kept.pieces) {
    const std::vector<Node*>& nodes = piece.nodes();
    // The first node is held by the pool alone, the others by their parents alone.
    for (Node* n : nodes)
      if (n->getReferenceCount() != 1 || n->isRunning() || n->getNumberOfRunningActions() != 0) return false;
    if (nodes.front()->getParent()) return false;
  }
  return true;
}

std::shared_ptr<KeptRun> RunPool::take(int floor, const ProductRun& run, Node* wall) {
  if (floor < 0 || floor >= static_cast<int>(kept_.size())) return nullptr;
  std::vector<std::shared_ptr<KeptRun>>& kept = kept_[static_cast<size_t>(floor)];
  const uint64_t frame = Director::getInstance()->getFrameCount();
  for (size_t i = 0; i < kept.size(); ++i) {
    KeptRun& candidate = *kept[i];
    // A run whose last track ends in frame 100 can be taken from frame 101. A run cut short passes
    // this line with running above 0 and is dropped below once it is free.
    if (candidate.running == 0 && candidate.endedIn >= frame) continue;  // ended in this frame
    if (!isFree(candidate)) continue;
    // A run cut before its end (its wall went) or changed since is let go, and a new one made.
    const bool fits =
        candidate.running == 0 && candidate.pieces.size() == run.tracks.size() + run.extras.size() &&
        eachPiece(run, [&](size_t k, const line::Piece& piece) { return candidate.pieces[k].fits(piece); });
    if (!fits) {
      // The erase can destroy candidate, so nothing may use it afterwards. At i 0 the decrement
      // wraps, and the loop's ++i brings it back to 0.
      kept.erase(kept.begin() + static_cast<std::ptrdiff_t>(i));
      --i;
      continue;
    }
    eachPiece(run, [&](size_t k, const line::Piece& piece) {
      candidate.pieces[k].restore(piece, wall);
      return true;
    });
    candidate.running = run.tracks.size();
    ++reused();
    return kept[i];
  }
  return nullptr;
}

// The count stays 1 until the returned chain is run, so a caller has to run it before asking again
// for the same place and key.
ActionInterval* RunPool::keptChain(int floor, unsigned site, uint64_t key) const {
  if (floor < 0 || floor >= static_cast<int>(chains_.size())) return nullptr;
  const std::vector<std::vector<KeptChain>>& sites = chains_[static_cast<size_t>(floor)];
  if (site >= sites.size()) return nullptr;
  // A chain keeps its running state: one that is still run somewhere is never shared.
  for (const KeptChain& kept : sites[site])
    if (kept.key == key && kept.chain->getReferenceCount() == 1) {
      ++chainsReused();
      return kept.chain.get();
    }
  return nullptr;
}

void RunPool::keepChain(int floor, unsigned site, uint64_t key, ActionInterval* chain) {
  if (!chain || floor < 0 || floor >= static_cast<int>(chains_.size())) return;
  std::vector<std::vector<KeptChain>>& sites = chains_[static_cast<size_t>(floor)];
  if (site >= sites.size()) sites.resize(site + 1);
  if (sites[site].size() < kChainsKept) sites[site].push_back({key, chain});
}

std::shared_ptr<KeptRun> RunPool::keep(int floor, const ProductRun& run, std::vector<std::vector<Node*>> pieces) {
  if (floor < 0 || floor >= static_cast<int>(kept_.size())) return nullptr;
  std::vector<std::shared_ptr<KeptRun>>& kept = kept_[static_cast<size_t>(floor)];
  if (kept.size() >= kRunsKept) return nullptr;
  auto made = std::make_shared<KeptRun>();
  eachPiece(run, [&](size_t k, const line::Piece& piece) {
    // The first node is taken here because the next line moves the list away. Each list needs at
    // least one node.
    made->held.emplace_back(pieces[k].front());
    made->pieces.emplace_back(piece, std::move(pieces[k]));
    return true;
  });
  made->running = run.tracks.size();
  kept.push_back(made);
  return made;
}

}  // namespace productrun
