/*
 * Runs a piece of work and turns its exceptions into a shown message, with the handlers tried from
 * top to bottom.
 */
#include "core/data/ShowingErrors.h"

#include "core/errors/Error.h"
#include "core/errors/SilentAbort.h"
#include "core/messages/Messages.h"
#include "platform/data/DataError.h"
#include "platform/oracle/driver/OracleError.h"

void RunShowingErrors(const std::function<void()> &work)
{
    try {
        work();
    } catch (const OracleError &error) {
        ShowError(error.message());
    } catch (const DataError &error) {
        ShowError(error.message());
    } catch (const Error &error) {
        ShowError(error.message());
    } catch (const SilentAbort &) {
        // Stands ahead of the general handler, so that an abort is passed up instead of being
        // shown as an error.
        throw;
    } catch (const std::exception &error) {
        ShowError(QString::fromUtf8(error.what()));
    }
}
