#pragma once

// Life of a task and of its nodes; the same numbers for both.
enum KRV_TaskState { KRV_TaskCreated = 1, KRV_TaskQueued = 2, KRV_TaskRunning = 3, KRV_TaskFinished = 4,
                     KRV_TaskTerminated = 5 };
