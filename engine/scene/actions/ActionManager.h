#pragma once
// Runs every node's actions once per frame. Targets are plain pointers: a node removes its
// actions when it is cleaned up or destroyed, so the manager never steps a dead target.
// Adding or removing actions (even of the target being stepped) during update is safe: a removed
// action is stopped at once and released after the frame's update, so code on its stack survives.
#include <cstddef>
#include <memory>

namespace engine {

class Action;
class Node;

class ActionManager {
 public:
  ActionManager();
  ~ActionManager();
  ActionManager(const ActionManager&) = delete;
  ActionManager& operator=(const ActionManager&) = delete;

  // Starts the action on the target; a paused target keeps it until resumed.
  void addAction(std::shared_ptr<Action> action, Node* target, bool paused);
  void removeAction(Action* action);
  void removeAllActionsFromTarget(Node* target);
  void removeActionByTag(int tag, Node* target);  // the first with the tag
  void removeAllActionsByTag(int tag, Node* target);
  Action* getActionByTag(int tag, const Node* target) const;
  std::size_t getNumberOfRunningActionsInTarget(const Node* target) const;
  std::size_t getNumberOfRunningActions() const;
  void pauseTarget(Node* target);
  void resumeTarget(Node* target);
  void removeAllActions();

  // Marks the start of a frame. An action added after this call and before update() in the same
  // frame (say by a global timer) gets a zero-length first step there, since its time starts now;
  // one added between frames gets the next frame's full dt. Actions added during update() are
  // first stepped in the next frame.
  void beginFrame();
  void update(float dt);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
