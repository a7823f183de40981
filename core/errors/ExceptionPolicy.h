#pragma once

#include "core/errors/Error.h"
#include "core/errors/ErrorPresenter.h"
#include "core/errors/SilentAbort.h"

// Runs one unit of work (an event's dispatch) so that no exception escapes it: a silent abort ends
// the work quietly, since its message was already shown; any other exception is presented.
// Returns the work's result, or false when it threw.
template<class Work>
bool runGuarded(Work &&work)
{
    try {
        return work();
    } catch (const SilentAbort &) {
    } catch (const Error &error) {
        ErrorPresenter::present(error.message());
    } catch (const std::exception &error) {
        ErrorPresenter::present(QString::fromLocal8Bit(error.what()));
    } catch (...) {
        ErrorPresenter::present(QStringLiteral("Unexpected error"));
    }
    return false;
}
