-- Oracle behaviour that orafce lacks or gets wrong. This schema comes before orafce's and pg_catalog
-- on the search_path (after public, where the tables live),
-- so its objects shadow those of orafce's "oracle" schema and of pg_catalog with the same signature.
CREATE SCHEMA oracompat;

-- Oracle's || treats NULL as an empty text, and an empty result is NULL.
CREATE FUNCTION oracompat.concat_ora(a text, b text) RETURNS text
  LANGUAGE sql IMMUTABLE PARALLEL SAFE
  AS $$ SELECT NULLIF(pg_catalog.textcat(COALESCE(a, ''), COALESCE(b, '')), '') $$;
CREATE FUNCTION oracompat.concat_ora_any(a anynonarray, b text) RETURNS text
  LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT oracompat.concat_ora(a::text, b) $$;
CREATE FUNCTION oracompat.concat_any_ora(a text, b anynonarray) RETURNS text
  LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT oracompat.concat_ora(a, b::text) $$;
CREATE OPERATOR oracompat.|| (LEFTARG = text, RIGHTARG = text, FUNCTION = oracompat.concat_ora);
CREATE OPERATOR oracompat.|| (LEFTARG = anynonarray, RIGHTARG = text, FUNCTION = oracompat.concat_ora_any);
CREATE OPERATOR oracompat.|| (LEFTARG = text, RIGHTARG = anynonarray, FUNCTION = oracompat.concat_any_ora);

-- One-argument TO_CHAR: numbers in their shortest form (Oracle drops the leading zero of a
-- fraction), dates in the installation's default date format.
CREATE FUNCTION oracompat.to_char(n numeric) RETURNS text
  LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
  SELECT CASE
    WHEN n IS NULL THEN NULL
    ELSE regexp_replace(regexp_replace(
           CASE WHEN strpos(n::text, '.') > 0
                THEN rtrim(rtrim(n::text, '0'), '.') ELSE n::text END,
           '^(-?)0\.', '\1.'), '^-?$', '0')
  END $$;
CREATE FUNCTION oracompat.to_char(n double precision) RETURNS text
  LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT oracompat.to_char(n::numeric) $$;
CREATE FUNCTION oracompat.to_char(n bigint) RETURNS text
  LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT n::text $$;
CREATE FUNCTION oracompat.to_char(n integer) RETURNS text
  LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT n::text $$;
CREATE FUNCTION oracompat.to_char(d timestamp) RETURNS text
  LANGUAGE sql STABLE PARALLEL SAFE AS $$ SELECT pg_catalog.to_char(d, 'DD/MM/YYYY HH24:MI:SS') $$;
CREATE FUNCTION oracompat.to_char(t text) RETURNS text
  LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT t $$;

-- TO_DATE with Oracle's RR and RRRR year formats (two-digit years 00-49 are 20xx, 50-99 19xx).
CREATE FUNCTION oracompat.to_date(s text, fmt text) RETURNS timestamp(0)
  LANGUAGE plpgsql STABLE PARALLEL SAFE AS $$
DECLARE
  pgfmt text := upper(fmt);
  rr boolean := pgfmt ~ 'RR';
  d timestamp;
  y integer;
BEGIN
  IF s IS NULL OR s = '' THEN RETURN NULL; END IF;
  pgfmt := replace(replace(pgfmt, 'RRRR', 'YYYY'), 'RR', 'YYYY');
  d := pg_catalog.to_timestamp(s, pgfmt)::timestamp;
  y := extract(year FROM d)::integer;
  IF rr AND y < 100 THEN
    d := d + make_interval(years => CASE WHEN y < 50 THEN 2000 ELSE 1900 END);
  END IF;
  RETURN d;
END $$;

-- SYS_CONTEXT('USERENV', ...) for the parameters the routine's statements read.
CREATE FUNCTION oracompat.sys_context(namespace text, parameter text) RETURNS text
  LANGUAGE sql STABLE AS $$
  SELECT CASE WHEN upper(namespace) <> 'USERENV' THEN NULL ELSE
    CASE upper(parameter)
      WHEN 'SESSION_USER' THEN upper(session_user::text)
      WHEN 'CURRENT_USER' THEN upper(current_user::text)
      WHEN 'CURRENT_SCHEMA' THEN upper(current_user::text)
      WHEN 'OS_USER' THEN upper(session_user::text)
      WHEN 'DB_NAME' THEN upper(current_database()::text)
      WHEN 'HOST' THEN COALESCE(host(inet_client_addr()), 'localhost')
      WHEN 'TERMINAL' THEN COALESCE(host(inet_client_addr()), 'localhost')
      WHEN 'IP_ADDRESS' THEN host(inet_client_addr())
      WHEN 'SID' THEN pg_backend_pid()::text
      WHEN 'SESSIONID' THEN pg_backend_pid()::text
      WHEN 'MODULE' THEN current_setting('application_name')
      ELSE NULL END
  END $$;

-- NVL with Oracle's implicit conversion between numeric types (a NUMBER column with an integer
-- literal, say). orafce's own overloads are removed when the template is built, since next to
-- this one they make calls ambiguous.
CREATE FUNCTION oracompat.nvl(a anycompatible, b anycompatible) RETURNS anycompatible
  LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT COALESCE(a, b) $$;

-- DECODE's matching, for the dialect adapter's CASE: the position of the first search value equal
-- to the expression, NULL matching NULL (array_position compares with IS NOT DISTINCT FROM), so
-- the expression is evaluated once. The search values share one type with it, as in Oracle.
CREATE FUNCTION oracompat.decode_match(v anycompatible, VARIADIC s anycompatiblearray) RETURNS integer
  LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT pg_catalog.array_position(s, v) $$;
