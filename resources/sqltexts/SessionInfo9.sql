select
       sys_context('userenv', 'CURRENT_USER') as "Current User",
       sys_context('userenv', 'CURRENT_SCHEMA') as "Current Schema",
       sys_context('userenv', 'ISDBA') as "IsDBA",
       sys_context('userenv', 'PROXY_USER') as "Proxy User",
       sys_context('userenv', 'SESSIONID') as "Session ID",
       sys_context('userenv', 'OS_USER') as "OS User",
       sys_context('userenv', 'HOST') as "Host",
       sys_context('userenv', 'TERMINAL') as "Terminal",
       sys_context('userenv', 'IP_ADDRESS') as "IP Address",
       sys_context('userenv', 'NLS_CALENDAR') as NLS_CALENDAR,
       sys_context('userenv', 'NLS_CURRENCY') as NLS_CURRENCY,
       sys_context('userenv', 'NLS_DATE_FORMAT') as NLS_DATE_FORMAT,
       sys_context('userenv', 'NLS_DATE_LANGUAGE') as NLS_DATE_LANGUAGE,
       sys_context('userenv', 'NLS_SORT') as NLS_SORT,
       sys_context('userenv', 'NLS_TERRITORY') as NLS_TERRITORY
  from dual
