void ResetRunner() {
  World.Reset();
  ClearUserConstants();
  // Forgotten.Reset(); (a comment resets nothing)
}
