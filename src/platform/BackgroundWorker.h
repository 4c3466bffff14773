#pragma once

class QThreadPool;

// A worker of its own for one kind of background job: one thread at low priority, so that
// on a machine of two cores the window, its painting and the show's frames always have a
// processor. Not Qt's shared pool, whose threads widget painting waits for (the raster
// engine splits large fills among them). Lives as long as the application; when the
// application ends, its waiting jobs are dropped and the running one is waited for before
// Qt's shared pool goes, since a job's image scaling may still hand work to that pool.
QThreadPool* MakeBackgroundWorker();
