/*
 * Keeps one process-wide list of session services, sorted by rank when each is added, so that no
 * caller has to sort it. Whoever drives the services walks a copy taken in rank order or in
 * reverse. The reset and the program's end both use the reverse walk, so what ranks last lets go
 * first.
 */
#include "core/SessionService.h"

#include <QCoreApplication>
#include <QPointer>
#include <algorithm>
#include <stdexcept>

namespace core {
namespace {

struct Registered {
    SessionService* service;
    ServiceRank rank;
};

// Kept in rank order.
std::vector<Registered>& registered()
{
    static std::vector<Registered> list;
    return list;
}

} // namespace

void addSessionService(SessionService& service, ServiceRank rank)
{
    std::vector<Registered>& list = registered();
    // Tested before the rank: a service already listed returns here even when it comes with
    // another rank, and keeps its first one.
    if (std::any_of(list.begin(), list.end(), [&](const Registered& r) { return r.service == &service; }))
        return;
    if (std::any_of(list.begin(), list.end(), [rank](const Registered& r) { return r.rank == rank; }))
        throw std::logic_error("Two session services were given the same rank.");
    // The first higher rank marks the place: with 100 and 300 listed, 200 goes in before 300; with
    // none higher, the service goes to the end.
    const auto place =
        std::find_if(list.begin(), list.end(), [rank](const Registered& r) { return int(r.rank) > int(rank); });
    list.insert(place, {&service, rank});
    // The program's end ends a session still open: what the services hold is wiped and their
    // threads are done before the program's statics go.
    static QPointer<QCoreApplication> heard;
    QCoreApplication* app = QCoreApplication::instance();
    // Connects once per application object, however many services register. The QPointer turns
    // null when that object is destroyed, so a later one is connected too. Without an application
    // yet, a later registration makes the connection.
    if (app && heard != app) {
        heard = app;
        QObject::connect(app, &QCoreApplication::aboutToQuit, app, [] {
            // The list is read at the quit, so services registered after the connection are told
            // as well.
            for (SessionService* s : servicesInReverse())
                s->ended();
        });
    }
}

std::vector<ServiceRank> ranksInUse()
{
    std::vector<ServiceRank> ranks;
    for (const Registered& r : registered())
        ranks.push_back(r.rank);
    return ranks;
}

const char* rankName(ServiceRank rank)
{
    switch (rank) {
    case ServiceRank::HealthReport:
        return "HealthReport";
    case ServiceRank::BinPurge:
        return "BinPurge";
    case ServiceRank::QuickFind:
        return "QuickFind";
    case ServiceRank::AutomaticBackup:
        return "AutomaticBackup";
    case ServiceRank::FolderSync:
        return "FolderSync";
    case ServiceRank::BrowserBridge:
        return "BrowserBridge";
    case ServiceRank::ClipboardHandOver:
        return "ClipboardHandOver";
    case ServiceRank::OpenedFiles:
        return "OpenedFiles";
    case ServiceRank::AutoTypeShortcut:
        return "AutoTypeShortcut";
    case ServiceRank::TodayAtLogin:
        return "TodayAtLogin";
    case ServiceRank::Reminders:
        return "Reminders";
    case ServiceRank::TrayIcon:
        return "TrayIcon";
    }
    // Reached only by a value that is none of the enumerators.
    return "";
}

std::vector<SessionService*> servicesInRank()
{
    std::vector<SessionService*> services;
    for (const Registered& r : registered())
        services.push_back(r.service);
    return services;
}

std::vector<SessionService*> servicesInReverse()
{
    std::vector<SessionService*> services = servicesInRank();
    std::reverse(services.begin(), services.end());
    return services;
}

bool anySessionServiceInUse()
{
    const std::vector<Registered>& list = registered();
    return std::any_of(list.begin(), list.end(), [](const Registered& r) { return r.service->inUse(); });
}

void resetSessionServices()
{
    for (SessionService* service : servicesInReverse())
        service->reset();
}

} // namespace core
