#pragma once

#include "document/Slideshow.h"
#include "pictures/PictureFault.h"

#include <QImage>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVector>

// What one cell of a strip shows besides its path.
struct StripCell {
    QImage picture;      // the finished cell; null until it has been made
    QString madeFor;     // the path the picture was made for
    quint64 ticket = 0;  // the request the cell waits for, 0 when none
    bool marked = false; // red caption: the source picture was put into the slideshow
    bool turned = false; // picture set by setCellPicture, kept until the path changes
    PictureFault fault;  // why the picture cannot be shown, with the picture (a grey square)
};

// The cells of one strip over the list the strip shows: column i is entry i of the list.
// The list is the only record of the paths; the model keeps just what is drawn for each, and
// a cell whose entry now names another path is made again. So a strip cannot show a picture
// its list does not hold, whoever changed the list.
//
// Whoever changes the list tells the model: cellsInserted/cellsRemoved for slots opened or
// closed (the other cells keep their pictures, only the moved ones are redrawn), refresh()
// after entries were set in place, reset() after the whole list was replaced.
class StripModel : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // The list: number of entries and the path of one ("" for an empty entry).
    virtual int count() const = 0;
    virtual QString path(int column) const = 0;

    QString caption(int column) const;
    // The cell of column, brought in line with the list first.
    const StripCell& cell(int column);
    // Whether column has a path whose picture is neither made nor asked for.
    bool needsPicture(int column);
    void setTicket(int column, quint64 ticket);
    // Stores a finished picture (with its fault) when column still waits for ticket; false for
    // a stale result.
    bool takePicture(int column, quint64 ticket, const QImage& picture,
                     const PictureFault& fault = PictureFault());
    void setPicture(int column, const QImage& picture, const PictureFault& fault = PictureFault());
    // Shows picture in column until the cell is made again (the turned preview of a rotation).
    void setCellPicture(int column, const QImage& picture);
    // Makes every cell showing path again; every cell.
    void forgetPicture(const QString& path);
    void forgetAllPictures();

    void setMarked(int column, bool marked);
    bool marked(int column) const;

    // Tickets of every cell that waits; the cells stop waiting.
    QVector<quint64> dropTickets(int from, int to);

    void reset();
    void refresh();
    void cellsInserted(int column, int n);
    void cellsRemoved(int column, int n);

    // Counts up on every reset, so that work for an earlier fill can be told apart.
    int generation() const { return generation_; }

signals:
    void changed();
    void cellChanged(int column);

private:
    void alignCells();

    QVector<StripCell> cells_;
    int generation_ = 0;
};

// The source strip's list, SourceList: the paths of the listed pictures.
class SourceStripModel final : public StripModel {
    Q_OBJECT
public:
    using StripModel::StripModel;

    int count() const override { return int(SourceList.size()); }
    QString path(int column) const override;

    // Replaces the list and rebuilds every cell.
    void setSourceList(const QStringList& paths);
    const QStringList& sourceList() const { return SourceList; }

private:
    QStringList SourceList;
};

// The slideshow strip's list: the slots of the open slideshow, which the model reads in place.
class SlideStripModel final : public StripModel {
    Q_OBJECT
public:
    SlideStripModel(QVector<Slide>& slides, QObject* parent = nullptr)
        : StripModel(parent), slides_(slides) {}

    int count() const override { return int(slides_.size()); }
    QString path(int column) const override;

private:
    QVector<Slide>& slides_;
};
