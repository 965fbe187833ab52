// The installation's two identifiers: from the per-user file, else the registry, else the maker's
// server.
#pragma once

#include <QSslConfiguration>
#include <QString>

#include <chrono>
#include <optional>

#include "platform/https_call.h"

struct InstallationIdentifiers {
    QString user_id;
    QString client_id; // decoded; the per-user file keeps it as base64 text
};

// Settles both identifiers and keeps what it found or obtained in the per-user file. Makes at
// most a GET to the user-identifier endpoint and then a POST to the client-identifier endpoint,
// each cut off after `timeout`; a failed call takes its fallback ("ip_request_failed" for the
// user identifier, the user identifier for the client identifier). A per-user file that holds no
// JSON is replaced by one that holds the identifiers, so the next start finds them; an entry that
// is not a regular file, or whose JSON is not an object or lies past the reader's bounds (too
// long, nested too deep), counts as absent and is left as it is.
// Never throws: whatever a step throws, that step's fallback is taken.
InstallationIdentifiers
settle_installation_identifiers(const QSslConfiguration& ssl_context,
                                std::chrono::milliseconds timeout = platform::HTTPS_CALL_TIMEOUT);

// The user identifier a reply of the user-identifier endpoint carries: the base64 text of its
// "ip", inside a sealed JSON string that holds an object. No value for any other reply.
std::optional<QString> user_id_in_reply(const platform::HttpsReply& reply);

// The client identifier a reply of the client-identifier endpoint carries, in the same form; no
// value for any other reply, or for a missing, empty or non-text "client_id".
std::optional<QString> client_id_in_reply(const platform::HttpsReply& reply);

// The user identifier as the user-identifier endpoint reports it, or "ip_request_failed".
QString request_user_id(const QSslConfiguration& ssl_context, std::chrono::milliseconds timeout);

// The client identifier the client-identifier endpoint issues for `user_id`, or `user_id`.
QString request_client_id(const QString& user_id, const QSslConfiguration& ssl_context,
                          std::chrono::milliseconds timeout);
